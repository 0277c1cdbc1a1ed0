#pragma once

#include "cli/Harness.h"
#include "graphics/ProgressFlow.h"
#include "graphics/RouteScene.h"
#include "graphics/SpendTally.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class Scheduler;

// The progress page's rows while the onboarding flow applies an agent setup: which agents show
// and in what order, and for each animated row the start, done and expected times (on
// RouteClock's base) that its line in the route field draws from. It paces the rows through a
// fixed choreography of delays and minimum durations while following the flow's real progress,
// and ends either with every row done or, when the setup failed, by asking the flow to leave the
// page. A second loop hides the spend figures around the benchmark strategy. It only reads the
// flow and publishes presentation state. Main thread only.
class ConnectDriver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its page")

public:
    struct Item {
        Harness harness; // its id keys `times`
        RouteScene::Kind kind = RouteScene::Kind::steady;
        std::optional<QString> name;           // only the merged Claude row ("Claude")
        std::optional<QStringList> trackedIDs; // the agents it waits for; none: its own
        bool operator==(const Item&) const = default;
        QString displayName() const { return name.value_or(harness.name); }
    };
    struct Times {
        double start = std::numeric_limits<double>::infinity();
        double done = std::numeric_limits<double>::infinity();
        double expected = 0.95;
        bool operator==(const Times&) const = default;
    };

    explicit ConnectDriver(Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~ConnectDriver() override;

    const std::vector<Item>& items() const { return items_; }
    // The current row: −1 before the start delay has passed, then the first connect row not yet
    // landed, then the disconnect row in progress, and after a successful run the row count.
    qint64 index() const { return index_; }
    const std::map<QString, Times>& times() const { return times_; }
    bool figuresHidden() const { return figuresHidden_; }
    // The run is over with every row done. A run without rows is too, once it has settled, so
    // that the page still offers its way on.
    bool finished() const { return index_ >= 0 && index_ >= qint64(items_.size()); }
    double startedAt() const { return startedAt_; }
    TallyCache& tally() { return *tally_; }
    bool running() const { return sequence_ != nullptr; }

    // Builds the rows and starts both loops; does nothing while a run is going on.
    void run(ProgressFlow* flow);
    // The page went away: both loops stop (a stopped run still settles a failed setup).
    void stop();

    // The rows of a setup: installed agents that it connects or disconnects, or that stay
    // connected, with the two Claude rows merged where they can be shown as one.
    static std::vector<Item> rows(const std::vector<Harness>& harnesses, const QStringList& ids,
                                  const std::set<QString>& disconnects);

    // A loop's cancellation.
    struct Token;

signals:
    void itemsChanged();
    void indexChanged();
    void timesChanged();
    void figuresHiddenChanged();

private:
    static void mergeClaude(std::vector<Item>& rows);
    static QCoro::Task<void> sequence(QPointer<ConnectDriver> self, QPointer<ProgressFlow> flow,
                                      std::shared_ptr<Token> token);
    static QCoro::Task<void> watch(QPointer<ConnectDriver> self, std::shared_ptr<Token> token);
    void setIndex(qint64 index);
    void setTimes(const QString& id, Times times);

    Scheduler* scheduler_;
    std::vector<Item> items_;
    qint64 index_ = -1;
    std::map<QString, Times> times_;
    bool figuresHidden_ = false;
    std::shared_ptr<TallyCache> tally_;
    double startedAt_ = std::numeric_limits<double>::infinity();
    std::shared_ptr<Token> sequence_;
    std::shared_ptr<Token> watcher_;
};
