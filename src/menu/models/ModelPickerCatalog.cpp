/*
 * Applies the pick rules once per key and answers searches from the result. The constructor fills
 * the offered models and a case-folded search text for each; filtering reads both, and the
 * unsearched view keeps one arrangement per sort order. A map by harness hands out shared catalogs
 * and replaces an entry once its key differs.
 */
#include "menu/models/ModelPickerCatalog.h"

#include <QHash>

// The key is moved from here, so the body reads key_. haystacks_[i] belongs to offered_[i], and
// filtered relies on that pairing.
ModelPickerCatalog::ModelPickerCatalog(Key key) : key_(std::move(key)) {
    offered_ = ModelChoice::pickable(key_.catalog, key_.excluding, key_.preserving);
    haystacks_.reserve(offered_.size());
    for (const ModelChoice& model : offered_)
        haystacks_.push_back((model.name + u' ' + model.id).toCaseFolded());
}

namespace {

// Main thread only, like the pickers; one entry per harness.
QHash<QString, std::shared_ptr<const ModelPickerCatalog>>& keptCatalogs() {
    static QHash<QString, std::shared_ptr<const ModelPickerCatalog>> kept;
    return kept;
}

} // namespace

std::shared_ptr<const ModelPickerCatalog> ModelPickerCatalog::forHarness(const QString& harness,
                                                                         Key key) {
    // A new harness gets a null entry here, which counts as a miss below. Holders of a replaced
    // catalog keep it alive through their own pointer.
    auto& entry = keptCatalogs()[harness];
    if (!entry || !(entry->key() == key))
        entry = std::make_shared<const ModelPickerCatalog>(std::move(key));
    return entry;
}

std::shared_ptr<const ModelPickerCatalog> ModelPickerCatalog::kept(const QString& harness) {
    return keptCatalogs().value(harness);
}

QStringList ModelPickerCatalog::words(const QString& search) {
    QStringList out;
    QString word;
    for (const QChar c : search) {
        if (c.isSpace()) {
            // Runs of spaces add no empty words: "  ab  c " gives "ab" and "c".
            if (!word.isEmpty())
                out.append(std::exchange(word, QString()));
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

std::vector<ModelChoice> ModelPickerCatalog::filtered(const QString& search) const {
    QStringList folded = words(search);
    if (folded.isEmpty())
        return offered_;
    for (QString& word : folded)
        word = word.toCaseFolded();
    std::vector<ModelChoice> out;
    for (std::size_t i = 0; i < offered_.size(); ++i) {
        // Words match as substrings in any order, so "ta al" finds "Alpha Beta".
        const bool all = std::all_of(folded.begin(), folded.end(), [&](const QString& word) {
            return haystacks_[i].contains(word);
        });
        if (all)
            out.push_back(offered_[i]);
    }
    return out;
}

ModelProvider::Sections ModelPickerCatalog::parts(const QString& search, ModelSort sort) const {
    // Blank text counts as no search; real searches are grouped afresh each time and not kept.
    if (!search.trimmed().isEmpty())
        return {ModelProvider::groups(filtered(search)), {}};
    auto& cached = arranged_[sort == ModelSort::Release ? 0 : 1];
    if (!cached)
        cached = ModelProvider::arranged(offered_, sort);
    return *cached;
}
