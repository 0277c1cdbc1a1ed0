/*
 * Drives the connectors step with three coroutines that share the catalog, its load state, the
 * keys being worked on and the keys waiting for a browser connect. A click goes from
 * toggleConnector to toggleTask, which swaps in the entry a disconnect returned or opens a page
 * and starts the watch. The watch reloads the catalog quietly and drops keys that have connected
 * or expired. One load and one watch run at a time, each behind a handle that its own task clears
 * when it ends.
 */
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/ConnectorCatalogList.h"
#include "cli/ConnectorLink.h"
#include "cli/ConnectorRemoval.h"
#include "cli/Wire.h"
#include "onboarding/DecodedReply.h"
#include "onboarding/OnboardingModel.h"

#include <QPointer>
#include <algorithm>

// The connectors step: the catalog listed through the CLI, connecting a connector by handing its
// authorization page to the browser, disconnecting one, and watching pending connects until the
// catalog shows them connected or their wait expires.

void OnboardingModel::loadCatalog(bool quietly) {
    if (connectorsSkipped_ || catalogSupported_ == false) {
        settleCatalog();
        return;
    }
    // A load already under way serves this caller too, even when that load is quiet and this call
    // is not.
    if (catalogTask_)
        return;
    if (!quietly)
        publish(Field::catalogLoad, catalogLoad_, CatalogLoad{CatalogCase::loading, {}});
    // Stored before the task starts: a QCoro task runs inside the call until its first wait, and
    // one that ended there would otherwise leave a handle behind that blocks later loads.
    catalogTask_ = Work{};
    catalogTask(quietly, *catalogTask_);
}

QCoro::Task<void> OnboardingModel::catalogTask(bool quietly, Work work) {
    // The model can be destroyed while the task is suspended, so self is tested after the wait
    // before a member is touched.
    QPointer<OnboardingModel> self(this);
    auto listing = DecodedReply<ConnectorCatalogList>::of(read(Command::connectorCatalog, 30));
    const auto [list, error] = co_await listing;
    if (!self)
        co_return;
    // Only this load's own handle is cleared: a newer load may have taken its place.
    if (catalogTask_ && catalogTask_->cancelled == work.cancelled)
        catalogTask_.reset();
    const auto cli = cliErrorOf(error);
    // A cancelled load ends without a word: the load state stays as it was and no failure is
    // shown.
    if (*work.cancelled || (cli && cli->kind() == CLIError::Kind::cancelled))
        co_return;
    if (error) {
        // A CLI that rejects the command's arguments counts as having no catalog, not as a failed
        // load. A quiet failure over a loaded catalog is dropped so the tiles stay up; a quiet
        // failure in another state is still shown.
        if (cli && cli->rejectsArguments())
            settleCatalog();
        else if (!(quietly && catalogLoad_.is(CatalogCase::loaded)))
            publish(Field::catalogLoad, catalogLoad_,
                    CatalogLoad{CatalogCase::failed, CLIError::describe(error)});
        co_return;
    }
    if (!ConnectorCatalog::shows(list)) {
        settleCatalog();
        co_return;
    }
    // The entries go out before the loaded state, so an observer that reacts to loaded finds the
    // new list in place.
    publish(Field::catalog, catalog_, ConnectorCatalog::listed(list->connectors));
    publish(Field::catalogLoad, catalogLoad_, CatalogLoad{CatalogCase::loaded, {}});
}

// Marks the catalog unavailable and moves on only if the connectors step is on show. A load that
// ends this way during an earlier step just leaves the state behind for openCatalog to act on.
void OnboardingModel::settleCatalog() {
    publish(Field::catalogLoad, catalogLoad_, CatalogLoad{CatalogCase::unavailable, {}});
    if (step_ != Step::connectors)
        return;
    if (connectorsOnly_)
        closeWindow();
    else
        go(Step::menuBar);
}

void OnboardingModel::toggleConnector(const QString& key) {
    const auto found = std::find_if(catalog_.begin(), catalog_.end(),
                                    [&](const CatalogConnector& c) { return c.key == key; });
    if (found == catalog_.end())
        return;
    // The tile is worked out from the entry plus both key sets, so a key being worked on or
    // waiting is judged by that and not by its catalog entry alone.
    const ConnectorCatalog::Tile tile = ConnectorCatalog::tile(
        *found, catalogWorking_.count(key) > 0, catalogWaiting_.count(key) > 0);
    if (!ConnectorCatalog::clickable(tile))
        return;
    publish(Field::catalogNotice, catalogNotice_, std::nullopt);
    // The set is copied, changed and published whole, as publish takes the new value to put in
    // place of the old. The key goes in before toggleTask starts, because that task takes it out
    // again at its end.
    std::set<QString> working = catalogWorking_;
    working.insert(key);
    publish(Field::catalogWorking, catalogWorking_, std::move(working));
    toggleTask(key, tile, *found);
}

// The parameters are taken by value: a reload can replace catalog_ during the wait, and a
// reference to the clicked entry would then dangle.
QCoro::Task<void> OnboardingModel::toggleTask(QString key, ConnectorCatalog::Tile tile,
                                              CatalogConnector connector) {
    QPointer<OnboardingModel> self(this);
    const bool disconnecting = tile == ConnectorCatalog::Tile::connected;
    const TelemetryFields fields{
        {QStringLiteral("action"), disconnecting ? "disconnect" : "connect_started"},
        {QStringLiteral("connector"), key},
        {QStringLiteral("surface"), surface()}};
    std::exception_ptr error;
    std::optional<ConnectorRemoval> removal;
    std::optional<QUrl> page;
    // Failures are caught into error so that every outcome reaches the shared ending, which frees
    // the key.
    try {
        if (disconnecting) {
            auto removing = read(Command::disconnectService(key), 40);
            const QByteArray output = co_await removing;
            removal = Wire::decode<ConnectorRemoval>(output.toStdString());
        } else {
            auto connecting = read(Command::connectService(key), 40);
            const QByteArray output = co_await connecting;
            page = Wire::decode<ConnectorLink>(output.toStdString()).openableURL();
            // A reply without a page to open is turned into an error, so it takes the same path as
            // a failed command.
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
        // For a connect this records only that it started; watchCatalogTask records
        // connector_connected once the catalog shows it.
        recordResult(QStringLiteral("connector_change"), fields, nullptr);
    } else if (const auto cli = cliErrorOf(error);
               !cli || cli->kind() != CLIError::Kind::cancelled) {
        recordResult(QStringLiteral("connector_change"), fields, error);
        publish(Field::catalogNotice, catalogNotice_,
                (disconnecting ? QStringLiteral("Couldn't disconnect ")
                               : QStringLiteral("Couldn't connect ")) +
                    connector.title + QStringLiteral(". ") + CLIError::describe(error));
    }
    // Copied afresh after the wait, since other connectors may have been clicked meanwhile;
    // writing back an older copy would lose their keys.
    std::set<QString> working = catalogWorking_;
    working.erase(key);
    publish(Field::catalogWorking, catalogWorking_, std::move(working));
}

// Swaps in the entry with the same key and publishes the list once. Without a match nothing is
// published.
void OnboardingModel::replace(const CatalogConnector& connector) {
    std::vector<CatalogConnector> connectors = catalog_;
    for (CatalogConnector& entry : connectors)
        if (entry.key == connector.key) {
            entry = connector;
            publish(Field::catalog, catalog_, std::move(connectors));
            return;
        }
}

void OnboardingModel::openInBrowser(const QString& key, const QUrl& url) {
    context_.services.openURL(url);
    std::map<QString, QDateTime> waiting = catalogWaiting_;
    // Opening the page again for the same key restarts its wait from now.
    waiting[key] = now();
    publish(Field::catalogWaiting, catalogWaiting_, std::move(waiting));
    watchCatalog();
}

// A running watch needs no second one: it reads catalogWaiting_ anew on each round and so picks up
// keys added later.
void OnboardingModel::watchCatalog() {
    if (catalogPoll_)
        return;
    catalogPoll_ = Work{};
    watchCatalogTask(*catalogPoll_);
}

QCoro::Task<void> OnboardingModel::watchCatalogTask(Work work) {
    QPointer<OnboardingModel> self(this);
    // self comes first so that the members behind it are not read once the model is gone.
    const auto watching = [&] {
        return self && !*work.cancelled && !context_.stopped && step_ == Step::connectors;
    };
    while (watching() && !catalogWaiting_.empty()) {
        auto sleeping =
            sleep(std::chrono::milliseconds(qint64(ConnectorCatalog::pollInterval * 1000)));
        co_await sleeping;
        if (!watching())
            break;
        loadCatalog(true);
        // loadCatalog returns before its answer is in, so this looks every 100 ms until no load is
        // running. The load may be one that was already under way.
        while (self && !*work.cancelled && catalogTask_) {
            auto polling = sleep(std::chrono::milliseconds(100));
            co_await polling;
        }
        if (!watching())
            break;
        // After a failed quiet reload the old catalog is compared again, and the current time
        // still lets waits run out.
        const ConnectorCatalog::Settled settled =
            ConnectorCatalog::settled(catalogWaiting_, catalog_, now());
        // Example: with a, b and c waiting, a connected and b expired, only c is left for the next
        // round.
        std::map<QString, QDateTime> waiting = catalogWaiting_;
        for (const QString& key : settled.connected + settled.expired)
            waiting.erase(key);
        publish(Field::catalogWaiting, catalogWaiting_, std::move(waiting));
        for (const QString& key : settled.connected)
            record(QStringLiteral("connector_connected"),
                   {{QStringLiteral("connector"), key}, {QStringLiteral("surface"), surface()}});
        for (const QString& key : settled.expired)
            record(QStringLiteral("connector_connect_expired"),
                   {{QStringLiteral("connector"), key}, {QStringLiteral("surface"), surface()}},
                   TelemetryLevel::warn);
        if (!settled.connected.isEmpty() && onSignedIn)
            onSignedIn();
    }
    if (!self)
        co_return;
    // The handle is cleared only if it is still this watch's own, so a newer watch keeps its
    // place.
    if (catalogPoll_ && catalogPoll_->cancelled == work.cancelled)
        catalogPoll_.reset();
    // Waits are dropped once the step has been left. Back on it, their tiles would otherwise read
    // as waiting with no watch running.
    if (step_ != Step::connectors)
        publish(Field::catalogWaiting, catalogWaiting_, std::map<QString, QDateTime>{});
}
