/*
 * Cuts a model list down to what a picker offers. pickable first folds duplicates through
 * uniqueDisplayNames, then filters what is left. Both steps get the same preserved id, so that
 * model wins its shared name and then passes the alias and cyber rules.
 */
#include "cli/ModelChoice.h"

#include "cli/ModelProvider.h"

#include <QLocale>
#include <QRegularExpression>
#include <map>

namespace {

// Case- and diacritic-insensitive form of a display name in the current locale.
QString foldedKey(const QString& name) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QString spaced = name.split(whitespace, Qt::SkipEmptyParts).join(u' ');
    QString stripped;
    // Decomposing splits an accented letter into a base letter and a mark, and the mark is
    // dropped: "Café  X" ends as "cafe x".
    for (const QChar c : spaced.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            stripped += c;
    return QLocale().toLower(stripped.normalized(QString::NormalizationForm_C)).toCaseFolded();
}

} // namespace

bool ModelChoice::isCyber() const {
    return (id + u' ' + name).toLower().contains(QLatin1String("cyber"));
}

std::vector<ModelChoice> ModelChoice::uniqueDisplayNames(const std::vector<ModelChoice>& models,
                                                         const std::optional<QString>& preserving) {
    std::vector<ModelChoice> result;
    QSet<QString> seenIds;
    std::map<QString, std::size_t> positionByKey;
    for (const ModelChoice& model : models) {
        if (seenIds.contains(model.id))
            continue;
        seenIds.insert(model.id);
        QString key = foldedKey(model.name);
        // A blank name folds to an empty key; keying by id instead keeps unrelated unnamed models
        // from folding into one.
        if (key.isEmpty())
            key = QStringLiteral("id:") + model.id;
        const auto found = positionByKey.find(key);
        if (found == positionByKey.end()) {
            // Stores the index in result, so that a later preserved model can take over the slot
            // without moving it.
            positionByKey.emplace(key, result.size());
            result.push_back(model);
        } else if (preserving && model.id == *preserving) {
            result[found->second] = model;
        }
    }
    return result;
}

std::vector<ModelChoice> ModelChoice::pickable(const std::vector<ModelChoice>& models,
                                               const QSet<QString>& excluding,
                                               const std::optional<QString>& preserving) {
    std::vector<ModelChoice> result;
    for (const ModelChoice& model : uniqueDisplayNames(models, preserving)) {
        // Exclusion comes before the preserved test, so it applies to the preserved id too.
        if (excluding.contains(model.id))
            continue;
        const bool preserved = preserving && model.id == *preserving;
        if (!preserved && (ModelProvider::isAlias(model) || model.isCyber()))
            continue;
        result.push_back(model);
    }
    return result;
}
