#pragma once

#include "cli/ModelChoice.h"
#include "cli/ModelProvider.h"
#include "cli/ModelSort.h"

#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// What a model picker offers from one catalog: the pickable models in catalog order, each with
// its folded search text, and their arrangement by each order. Made once per catalog, exclusions
// and current model, so opening the picker again or typing does not redo the catalog's rules.
class ModelPickerCatalog {
public:
    struct Key {
        std::vector<ModelChoice> catalog;
        QSet<QString> excluding;
        std::optional<QString> preserving;
        bool operator==(const Key&) const = default;
    };

    explicit ModelPickerCatalog(Key key);

    // The catalog for a harness, kept from its last use while the key is unchanged.
    static std::shared_ptr<const ModelPickerCatalog> forHarness(const QString& harness, Key key);
    // The one last made for a harness, if any.
    static std::shared_ptr<const ModelPickerCatalog> kept(const QString& harness);

    const Key& key() const { return key_; }
    const std::vector<ModelChoice>& offered() const { return offered_; }
    // The offered models holding every word of the search in their name and id, catalog order.
    std::vector<ModelChoice> filtered(const QString& search) const;
    // Latest and other models: by provider alone while searching, else in the order given.
    ModelProvider::Sections parts(const QString& search, ModelSort sort) const;

    static QStringList words(const QString& search);

private:
    Key key_;
    std::vector<ModelChoice> offered_;
    std::vector<QString> haystacks_;
    mutable std::array<std::optional<ModelProvider::Sections>, 2> arranged_;
};
