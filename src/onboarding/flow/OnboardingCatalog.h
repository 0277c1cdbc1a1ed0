#pragma once

#include "cli/CatalogConnector.h"
#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingStage.h"
#include "setup/ConnectorCatalog.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class OnboardingConnectors;

// The connectors step's catalog: listed through the CLI, a connector connected by handing its
// authorization page to the browser or disconnected, and pending connects watched until the
// catalog shows them connected or their wait expires. Every published value announces each
// assignment through changed(Field).
class OnboardingCatalog : public QObject {
    Q_OBJECT

public:
    enum class Case { idle, loading, loaded, unavailable, failed };
    using Load = OnboardingStage<Case>;

    enum class Field { connectors, load, working, waiting, notice, noteHeight, failureHeight };
    Q_ENUM(Field)

    // `check`: the connector check, which says whether a catalog applies at all; `showing`:
    // whether the flow is on the connectors step.
    OnboardingCatalog(OnboardingContext& context, const OnboardingConnectors& check,
                      bool connectorsOnly, std::function<bool()> showing,
                      QObject* parent = nullptr);

    const std::vector<CatalogConnector>& connectors() const { return connectors_; }
    const Load& load() const { return load_; }
    // Connectors whose connect or disconnect runs.
    const std::set<QString>& working() const { return working_; }
    // Connectors whose authorization page was opened, since when.
    const std::map<QString, QDateTime>& waiting() const { return waiting_; }
    const std::optional<QString>& notice() const { return notice_; }
    // What the page's note takes under the tiles, as the view laid it out; the window grows by it.
    const double& noteHeight() const { return noteHeight_; }
    // What a failed load's message takes in the place of the tiles, as the view laid it out.
    const double& failureHeight() const { return failureHeight_; }

public:
    bool busy() const { return !working_.empty() || !waiting_.empty(); }
    // How many rows of tiles fit on the main screen.
    int fittingRows() const;
    // What the grid adds to the window's height over its base rows; a failed load's message
    // stands in for them, so the window keeps no empty room for tiles.
    double gridGrowth() const;
    void setNoteHeight(double height);
    void setFailureHeight(double height);

    // The step is shown: lists the catalog, or moves on when there is none.
    void open();
    // `quietly` keeps what is shown while it loads, and a failure then keeps a loaded list.
    void refresh(bool quietly);
    void toggle(const QString& key);
    // The account or the CLI changed: nothing is listed until the next load, and a load still
    // running never lands.
    void clear();
    void stop();

signals:
    void changed(OnboardingCatalog::Field field);
    // There is nothing to show on the step: the flow moves past it.
    void unavailable();
    // A pending connect went through.
    void connected();

private:
    friend class OnboardingPreviewAccess;
    friend class OnboardingModelTestAccess;

    std::vector<CatalogConnector> connectors_{};
    Load load_{};
    std::set<QString> working_{};
    std::map<QString, QDateTime> waiting_{};
    std::optional<QString> notice_{};
    double noteHeight_{};
    double failureHeight_{};

    QCoro::Task<void> loadTask(bool quietly, OnboardingContext::Work work);
    void settle();
    QCoro::Task<void> toggleTask(QString key, ConnectorCatalog::Tile tile,
                                 CatalogConnector connector);
    void replace(const CatalogConnector& connector);
    void openInBrowser(const QString& key, const QUrl& url);
    void watch();
    QCoro::Task<void> watchTask(OnboardingContext::Work work);
    QString surface() const;

    OnboardingContext& context_;
    const OnboardingConnectors& check_;
    bool connectorsOnly_ = false;
    std::function<bool()> showing_;
    std::optional<OnboardingContext::Work> loading_;
    std::optional<OnboardingContext::Work> polling_;
};
