/*
 * Chooses the text shown for a model id. display tries the catalog first, with the whole id and
 * then with its last part, and takes a name only if it says more than the id. Failing that, pretty
 * builds a label from the id's dash-separated words, and gives the placeholder for a missing or
 * empty id.
 */
#include "cli/ModelLabel.h"

#include "cli/ModelProvider.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace ModelLabel {
namespace {

bool isAllowed(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '-' || u == '[' || u == ']';
}

bool isVersion(const QString& word) {
    static const QRegularExpression pattern(QStringLiteral("^[vV]?[0-9]+(\\.[0-9]+)*$"));
    return pattern.match(word).hasMatch();
}

bool isShortNumber(const QString& word) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,3}$"));
    return pattern.match(word).hasMatch();
}

} // namespace

QString pretty(const std::optional<QString>& id) {
    if (!id || id->isEmpty())
        return placeholder;
    // One character outside the set, such as ":" or "_", means the id is shown untouched.
    for (const QChar c : *id)
        if (!isAllowed(c))
            return *id;

    QString text = *id;
    // A bracketed suffix is cut from its last "[": "opus-4[x]" becomes "opus-4".
    if (text.endsWith(u']')) {
        const qsizetype open = text.lastIndexOf(u'[');
        if (open >= 0)
            text = text.left(open);
    }
    if (text.startsWith(QLatin1String("claude-corvane-"))) {
        text = text.mid(QStringLiteral("claude-corvane-").size());
        // A trailing group of six hex digits is dropped: "opus-4-1a2b3c" becomes "opus-4". The
        // start must be above 0, so the cut can't leave an empty text.
        static const QRegularExpression hash(QStringLiteral("-[0-9A-Fa-f]{6}$"));
        const auto match = hash.match(text);
        if (match.hasMatch() && match.capturedStart() > 0)
            text = text.left(match.capturedStart());
    }

    QStringList out;
    for (const QString& word : text.split(u'-', Qt::SkipEmptyParts)) {
        const QString lowered = word.toLower();
        // A short number continues a version before it: "4", "5" gives "4.5", and a further "1"
        // gives "4.5.1". The limit of three digits keeps a long number such as "20250929" a word
        // of its own.
        if (isShortNumber(word) && !out.isEmpty() && isVersion(out.last()))
            out.last() += u'.' + word;
        else if (lowered == QLatin1String("deepseek"))
            out.append(QStringLiteral("DeepSeek"));
        else if (lowered == QLatin1String("gpt") || lowered == QLatin1String("glm") ||
                 lowered == QLatin1String("oss"))
            out.append(word.toUpper());
        else if (lowered.startsWith(u'v') && isVersion(word))
            out.append(u'V' + word.mid(1));
        else if (word.front().isLetter())
            out.append(word.front().toUpper() + word.mid(1));
        else
            out.append(word);
    }
    // Nothing is left of an id such as "--" or "[x]", so it is shown as it came.
    if (out.isEmpty())
        return *id;
    // Only a true version is tied to "GPT" by a dash; "gpt-4o" gives "GPT 4o", because "4o" isn't
    // one.
    if (out.size() >= 2 && out[0] == QLatin1String("GPT") && isVersion(out[1])) {
        QString result = QStringLiteral("GPT-") + out[1];
        for (qsizetype i = 2; i < out.size(); ++i)
            result += u' ' + out[i];
        return result;
    }
    return out.join(u' ');
}

QString display(const std::optional<QString>& id,
                const std::optional<std::vector<ModelChoice>>& catalog) {
    if (id && catalog) {
        QStringList candidates{*id};
        if (const auto part = ModelProvider::lastIdPart(*id))
            candidates.append(*part);
        for (const QString& candidate : candidates) {
            const auto entry =
                std::find_if(catalog->begin(), catalog->end(),
                             [&](const ModelChoice& m) { return m.id == candidate; });
            // A name that only repeats the id in another case is passed over, and the next
            // candidate is tried.
            if (entry != catalog->end() && !entry->name.isEmpty() &&
                entry->name.toLower() != candidate.toLower())
                return entry->name;
        }
    }
    return pretty(id);
}

} // namespace ModelLabel
