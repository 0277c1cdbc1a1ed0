#pragma once

#include "cli/ModelSort.h"
#include "companion/CompanionViewModel.h"
#include "menu/models/ModelPickerCatalog.h"
#include "menu/models/ModelPickerRows.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The Models tab of an agent's model card: the agent's catalog less its workloads' models, in
// provider sections by release date or by name (the order kept in the user default
// "modelSort"), narrowed by the card's search, the agent's model marked while no workload routes
// it. A click or Return asks the harness actions to set the model and closes the card.
class ModelPicker : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY clientChanged)
    Q_PROPERTY(ModelPickerRows* rows READ rows CONSTANT)
    Q_PROPERTY(QString sortRaw READ sortRaw NOTIFY viewChanged)
    Q_PROPERTY(QStringList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY viewChanged)
    Q_PROPERTY(bool hasCatalog READ hasCatalog NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(QString error READ error NOTIFY viewChanged)
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY viewChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY viewChanged)

public:
    static inline const QString sortKey = QStringLiteral("modelSort");

    explicit ModelPicker(QObject* parent = nullptr);

    const QString& client() const { return client_; }
    void setClient(const QString& client);
    ModelPickerRows* rows() { return &rows_; }
    const ModelPickerRows* rows() const { return &rows_; }

    ModelSort sort() const { return sort_; }
    QString sortRaw() const { return ModelSorts::raw(sort_); }
    static QStringList sortOptions();
    QString searchText() const;
    void setSearchText(const QString& text);
    bool hasCatalog() const { return parts_.has_value(); }
    bool loading() const;
    QString error() const;
    bool noMatches() const { return offered_ == 0; }
    double listHeight() const { return listHeight_; }
    // Latest and other models as shown; none while the agent has no catalog.
    const std::optional<ModelProvider::Sections>& parts() const { return parts_; }

    // A stored order other than the two known ones counts as release date.
    static ModelSort storedSort(const std::optional<QString>& raw);
    static ModelSort storedSort();

    // What an agent's picker offers as the model stands: its catalog less its workloads'
    // models, kept per agent; none while it has no catalog.
    struct Offer {
        std::shared_ptr<const ModelPickerCatalog> catalog;
        std::optional<QString> current;
        // A workload routes the agent, so no model is marked.
        bool routed = false;
    };
    static std::optional<Offer> offer(const CompanionWatch& companion, const QString& client);
    static double listHeight(const ModelProvider::Sections& parts);

    Q_INVOKABLE void choose(const QString& modelId);
    Q_INVOKABLE void chooseSort(const QString& raw);
    Q_INVOKABLE void retry();
    // Return in the search field: the first model shown, if any.
    Q_INVOKABLE bool submit();

signals:
    void clientChanged();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString client_;
    ModelSort sort_ = ModelSort::Release;
    ModelPickerRows rows_;
    std::optional<ModelProvider::Sections> parts_;
    std::size_t offered_ = 0;
    double listHeight_ = 0;
};
