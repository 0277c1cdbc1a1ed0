/*
 * Loads the connector catalog, connects and disconnects single connectors, and polls until
 * connections begun in the browser show up or expire. open() goes through refresh() to loadTask(),
 * which leaves the catalog loaded, failed or unavailable. toggle() starts toggleTask(), and a link
 * it obtains leads through openInBrowser() to watchTask(), which reloads the list between pauses.
 * loading_ and polling_ hold the handles of the running load and poll, through which clear() and
 * stop() cancel them.
 */
#include "onboarding/flow/OnboardingCatalog.h"

#include "cli/CLIError.h"
#include "cli/Command.h"
#include "cli/ConnectorCatalogList.h"
#include "cli/ConnectorLink.h"
#include "cli/ConnectorRemoval.h"
#include "cli/Wire.h"
#include "onboarding/DecodedReply.h"
#include "onboarding/connectors/ConnectorGrid.h"
#include "onboarding/flow/OnboardingConnectors.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "setup/HarnessSetup.h"

#include <QPointer>
#include <algorithm>

OnboardingCatalog::OnboardingCatalog(OnboardingContext& context, const OnboardingConnectors& check,
                                     bool connectorsOnly, std::function<bool()> showing,
                                     QObject* parent)
    : QObject(parent), context_(context), check_(check), connectorsOnly_(connectorsOnly),
      showing_(std::move(showing)) {}

int OnboardingCatalog::fittingRows() const {
    return ConnectorGrid::fittingRows(context_.services.screenHeight());
}

double OnboardingCatalog::gridGrowth() const {
    // Growth is relative to the height of baseRows rows and may be negative. With a base of 200, a
    // failure height of 260 gives 60 and one of 150 gives -50; a failure height of zero is passed
    // over and the visible rows decide.
    const double base = ConnectorGrid::height(ConnectorCatalog::baseRows);
    if (load_.is(Case::failed) && failureHeight_ > 0)
        return failureHeight_ - base;
    const int visible = ConnectorCatalog::visibleRows(int(connectors_.size()), fittingRows());
    return ConnectorGrid::height(visible) - base;
}

void OnboardingCatalog::setNoteHeight(double height) {
    // An equal height is not announced again; a listener that lays out anew and reports the same
    // height back could otherwise go round endlessly.
    if (height != noteHeight_)
        publish(*this, Field::noteHeight, noteHeight_, height);
}

void OnboardingCatalog::setFailureHeight(double height) {
    if (height != failureHeight_)
        publish(*this, Field::failureHeight, failureHeight_, height);
}

QString OnboardingCatalog::surface() const {
    return connectorsOnly_ ? QStringLiteral("menu") : QStringLiteral("onboarding");
}

void OnboardingCatalog::open() {
    publish(*this, Field::notice, notice_, std::nullopt);
    // A loaded catalog is refreshed behind the rows on view, while an idle or failed one goes
    // through the loading state. An unavailable one is signalled again without asking the CLI.
    switch (load_.which) {
    case Case::loading:
        return;
    case Case::loaded:
        refresh(true);
        return;
    case Case::unavailable:
        emit unavailable();
        return;
    case Case::idle:
    case Case::failed:
        refresh(false);
        return;
    }
}

void OnboardingCatalog::refresh(bool quietly) {
    if (check_.skipped() || check_.catalogSupported() == false) {
        settle();
        return;
    }
    // A call during a running load is dropped, not queued, and does not turn a quiet load into a
    // visible one.
    if (loading_)
        return;
    if (!quietly)
        publish(*this, Field::load, load_, Load{Case::loading, {}});
    // The handle must be in place before the task starts, since the task runs at once up to its
    // first wait and clears loading_ when it ends. The task gets a copy, whose cancelled pointer
    // serves both as the shared flag and as the load's identity.
    loading_ = OnboardingContext::Work{};
    loadTask(quietly, *loading_);
}

QCoro::Task<void> OnboardingCatalog::loadTask(bool quietly, OnboardingContext::Work work) {
    QPointer<OnboardingCatalog> self(this);
    auto listing =
        DecodedReply<ConnectorCatalogList>::of(context_.read(Command::connectorCatalog, 30));
    const auto [list, error] = co_await listing;
    if (!self)
        co_return;
    // Only this load's own handle is cleared: a newer load may have taken its place.
    if (loading_ && loading_->cancelled == work.cancelled)
        loading_.reset();
    // A cancelled load changes neither rows nor state, so a late reply cannot refill a list that
    // clear() has emptied.
    const auto cli = HarnessSetup::cliError(error);
    if (*work.cancelled || (cli && cli->kind() == CLIError::Kind::cancelled))
        co_return;
    // A CLI that rejects the arguments is treated as having no catalog, which is not a failure to
    // show. Any other error is shown, except when a quiet refresh fails over a loaded list: the
    // old rows then stay.
    if (error) {
        if (cli && cli->rejectsArguments())
            settle();
        else if (!(quietly && load_.is(Case::loaded)))
            publish(*this, Field::load, load_,
                    Load{Case::failed, OnboardingFailure::describe(error)});
        co_return;
    }
    if (!ConnectorCatalog::shows(list)) {
        settle();
        co_return;
    }
    // The rows go out before the state, so a listener told of the loaded state finds them in
    // place.
    publish(*this, Field::connectors, connectors_, ConnectorCatalog::listed(list->connectors));
    publish(*this, Field::load, load_, Load{Case::loaded, {}});
}

void OnboardingCatalog::settle() {
    // The state is kept even while the catalog is not showing; the signal is then left out, and
    // the next open() sends it.
    publish(*this, Field::load, load_, Load{Case::unavailable, {}});
    if (showing_())
        emit unavailable();
}

void OnboardingCatalog::toggle(const QString& key) {
    const auto found = std::find_if(connectors_.begin(), connectors_.end(),
                                    [&](const CatalogConnector& c) { return c.key == key; });
    if (found == connectors_.end())
        return;
    // Worked out before the key joins working_, because toggleTask() reads from this tile whether
    // to connect or disconnect.
    const ConnectorCatalog::Tile tile =
        ConnectorCatalog::tile(*found, working_.count(key) > 0, waiting_.count(key) > 0);
    if (!ConnectorCatalog::clickable(tile))
        return;
    publish(*this, Field::notice, notice_, std::nullopt);
    std::set<QString> working = working_;
    working.insert(key);
    publish(*this, Field::working, working_, std::move(working));
    // The tile and the connector are passed by value: connectors_ may be replaced during the wait,
    // and the iterator would then be invalid.
    toggleTask(key, tile, *found);
}

QCoro::Task<void> OnboardingCatalog::toggleTask(QString key, ConnectorCatalog::Tile tile,
                                                CatalogConnector connector) {
    QPointer<OnboardingCatalog> self(this);
    const bool disconnecting = tile == ConnectorCatalog::Tile::connected;
    const TelemetryFields fields{
        {QStringLiteral("action"), disconnecting ? "disconnect" : "connect_started"},
        {QStringLiteral("connector"), key},
        {QStringLiteral("surface"), surface()}};
    std::exception_ptr error;
    // Without an error, removal is set after a disconnect and page after a connect, and the code
    // below tells the two apart by that. A reply without an openable URL is therefore turned into
    // an error, which keeps *page from being read empty.
    std::optional<ConnectorRemoval> removal;
    std::optional<QUrl> page;
    try {
        if (disconnecting) {
            auto removing = context_.read(Command::disconnectService(key), 40);
            const QByteArray output = co_await removing;
            removal = Wire::decode<ConnectorRemoval>(output.toStdString());
        } else {
            auto connecting = context_.read(Command::connectService(key), 40);
            const QByteArray output = co_await connecting;
            page = Wire::decode<ConnectorLink>(output.toStdString()).openableURL();
            if (!page)
                throw CLIError::failed(1, QStringLiteral("Corvane returned no link."));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (!error) {
        if (removal)
            replace(removal->connector);
        else
            openInBrowser(key, *page);
        context_.recordResult(QStringLiteral("connector_change"), fields, nullptr);
    } else if (const auto cli = HarnessSetup::cliError(error);
               !cli || cli->kind() != CLIError::Kind::cancelled) {
        context_.recordResult(QStringLiteral("connector_change"), fields, error);
        publish(*this, Field::notice, notice_,
                (disconnecting ? QStringLiteral("Couldn't disconnect ")
                               : QStringLiteral("Couldn't connect ")) +
                    connector.title + QStringLiteral(". ") + OnboardingFailure::describe(error));
    }
    // Copied afresh, since other connectors may have started or finished during the wait and an
    // older copy would undo their changes. This runs after success, failure and cancellation
    // alike, or the connector would stay marked as working.
    std::set<QString> working = working_;
    working.erase(key);
    publish(*this, Field::working, working_, std::move(working));
}

void OnboardingCatalog::replace(const CatalogConnector& connector) {
    // A copy is edited and published whole. A key that is not in the list publishes nothing, so
    // the list never grows here.
    std::vector<CatalogConnector> connectors = connectors_;
    for (CatalogConnector& entry : connectors)
        if (entry.key == connector.key) {
            entry = connector;
            publish(*this, Field::connectors, connectors_, std::move(connectors));
            return;
        }
}

void OnboardingCatalog::openInBrowser(const QString& key, const QUrl& url) {
    context_.services.openURL(url);
    std::map<QString, QDateTime> waiting = waiting_;
    // A further link for the same key restarts its waiting time.
    waiting[key] = context_.now();
    publish(*this, Field::waiting, waiting_, std::move(waiting));
    watch();
}

void OnboardingCatalog::watch() {
    // A running poll picks up the new key by itself, because its loop reads waiting_ on each pass.
    if (polling_)
        return;
    polling_ = OnboardingContext::Work{};
    watchTask(*polling_);
}

QCoro::Task<void> OnboardingCatalog::watchTask(OnboardingContext::Work work) {
    QPointer<OnboardingCatalog> self(this);
    // self comes first, because the later terms are reached through the object.
    const auto watching = [&] {
        return self && !*work.cancelled && !context_.stopped && showing_();
    };
    while (watching() && !waiting_.empty()) {
        // The interval is in seconds and may have a fraction: 2.5 becomes 2500 milliseconds.
        auto sleeping = context_.sleep(
            std::chrono::milliseconds(qint64(ConnectorCatalog::pollInterval * 1000)));
        co_await sleeping;
        if (!watching())
            break;
        refresh(true);
        // refresh() returns before its load is done, so the end is seen by loading_ becoming
        // empty. If another load was already running, this waits for that one instead.
        while (self && !*work.cancelled && loading_) {
            auto polling = context_.sleep(std::chrono::milliseconds(100));
            co_await polling;
        }
        if (!watching())
            break;
        // If the refresh failed quietly, connectors_ still holds the earlier rows, and the waiting
        // keys are judged by those and the current time.
        const ConnectorCatalog::Settled settled =
            ConnectorCatalog::settled(waiting_, connectors_, context_.now());
        // The copy is taken after the waits, so keys that openInBrowser() added meanwhile are
        // kept.
        std::map<QString, QDateTime> waiting = waiting_;
        for (const QString& key : settled.connected + settled.expired)
            waiting.erase(key);
        publish(*this, Field::waiting, waiting_, std::move(waiting));
        for (const QString& key : settled.connected)
            context_.record(
                QStringLiteral("connector_connected"),
                {{QStringLiteral("connector"), key}, {QStringLiteral("surface"), surface()}});
        for (const QString& key : settled.expired)
            context_.record(
                QStringLiteral("connector_connect_expired"),
                {{QStringLiteral("connector"), key}, {QStringLiteral("surface"), surface()}},
                TelemetryLevel::warn);
        // Sent once per pass, however many connectors were connected in it.
        if (!settled.connected.isEmpty())
            emit connected();
    }
    if (!self)
        co_return;
    // Emptying the handle is what lets the next watch() start a new poll.
    if (polling_ && polling_->cancelled == work.cancelled)
        polling_.reset();
    // Once the catalog is no longer showing, the remaining waits are given up without being
    // recorded as expired.
    if (!showing_())
        publish(*this, Field::waiting, waiting_, std::map<QString, QDateTime>{});
}

void OnboardingCatalog::clear() {
    // A listing still on its way is the old account's or the old CLI's.
    if (loading_) {
        loading_->cancel();
        // Emptied at once, so refresh() can start a new load before the cancelled one returns;
        // that one then finds a handle other than its own and leaves it alone.
        loading_.reset();
    }
    publish(*this, Field::connectors, connectors_, std::vector<CatalogConnector>{});
    publish(*this, Field::load, load_, Load{});
}

void OnboardingCatalog::stop() {
    // The handles are cancelled but not emptied. Each task empties its own on the way out, and
    // until then refresh() and watch() start no second one.
    if (loading_)
        loading_->cancel();
    if (polling_)
        polling_->cancel();
}
