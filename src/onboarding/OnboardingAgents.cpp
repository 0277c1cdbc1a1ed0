/*
 * Fills the agent step from the CLI's listing and works out what the step offers. reloadTask
 * checks the CLI for missing commands, decodes the rows, then refreshes the connectors and, if
 * idle, the catalog; updateTask clears what the old CLI supplied and reloads. The foreign agents,
 * the plan, the saved keys and the title are computed anew on each call from the rows, the
 * selection and the pending moves, so there is no cached result to invalidate. A running setup
 * holds off reloading, updating and toggling.
 */
#include "cli/CLIError.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "companion/CorvaneAccount.h"
#include "onboarding/OnboardingModel.h"
#include "policy/PolicyAccess.h"

#include <QPointer>

// The agent step: the agents the CLI finds, the selection, the agents set up for another account
// or endpoint, the plan, the key question and the button's title.

namespace {

// The visible end of a masked key: its last non-empty segment after "…", at least four
// characters; none for a key without an ellipsis.
std::optional<QString> visibleEnd(const std::optional<QString>& masked) {
    // "key…12ab" gives "12ab"; "key…ab" gives nothing, as two characters are too few to tell keys
    // apart.
    if (!masked || !masked->contains(QChar(0x2026)))
        return std::nullopt;
    const QStringList segments = masked->split(QChar(0x2026), Qt::SkipEmptyParts);
    if (segments.isEmpty() || segments.last().size() < 4)
        return std::nullopt;
    return segments.last();
}

} // namespace

void OnboardingModel::reloadHarnesses() {
    if (setup_.is(SetupCase::running))
        return;
    if (keys_.count() == 0)
        keys_.startLoading();
    publish(Field::harnessesError, harnessesError_, std::nullopt);
    reloadTask();
}

QCoro::Task<void> OnboardingModel::reloadTask() {
    QPointer<OnboardingModel> self(this);
    // Started before the listing so that the two overlap; it is awaited below even when the
    // listing threw.
    auto checking = cliUpdate_.missingCommands();
    std::exception_ptr error;
    QByteArray output;
    try {
        auto listing = read(Command::configureList, 55);
        output = co_await listing;
    } catch (...) {
        error = std::current_exception();
    }
    const QStringList missing = co_await checking;
    if (!self)
        co_return;
    std::vector<Harness> rows;
    if (!error) {
        // Missing commands end the reload before the output is decoded: the step then reports an
        // outdated CLI, not a list. harnessesLoaded is still set, here and on errors, because the
        // loading is over.
        if (!missing.isEmpty()) {
            cliUpdate_.setOutdated(true);
            publish(Field::harnessesLoaded, harnessesLoaded_, true);
            co_return;
        }
        cliUpdate_.setOutdated(false);
        try {
            rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error) {
        const auto cli = cliErrorOf(error);
        publish(Field::harnessesLoaded, harnessesLoaded_, true);
        // An outdated CLI is reported through cliUpdate_ and gets no error text; other failures
        // get the message.
        if (cli && cli->kind() == CLIError::Kind::outdated)
            cliUpdate_.setOutdated(true);
        else
            publish(Field::harnessesError, harnessesError_,
                    QStringLiteral("Couldn't look for coding agents. ") +
                        CLIError::describe(error));
        co_return;
    }
    show(std::move(rows));
    auto connectors = connectors_.refresh();
    co_await connectors;
    // The catalog loads only from idle, so a reload does not start a second load or repeat a
    // finished one.
    if (self && catalog_.load().is(OnboardingCatalog::Case::idle))
        catalog_.refresh(false);
}

void OnboardingModel::updateCLI() {
    if (cliUpdate_.working() || setup_.is(SetupCase::running) || connectors_.settingUp())
        return;
    updateTask();
}

QCoro::Task<void> OnboardingModel::updateTask() {
    QPointer<OnboardingModel> self(this);
    auto updating = cliUpdate_.run();
    // Stops when the update did not succeed or the model was destroyed while it ran.
    if (!co_await updating || !self)
        co_return;
    // The new CLI may offer other agents and connectors.
    catalog_.cancelLoad();
    catalog_.clear();
    connectors_.forgetCatalogSupport();
    publish(Field::harnessesLoaded, harnessesLoaded_, false);
    // Reset before the reload, because reloadHarnesses returns at once while setup_ is running.
    publish(Field::setup, setup_, Setup{});
    publish(Field::results, results_, std::map<QString, bool>{});
    reloadHarnesses();
}

void OnboardingModel::toggle(const QString& id) {
    if (setup_.is(SetupCase::running) || setup_.is(SetupCase::done) || connectors_.settingUp())
        return;
    selectionMade_ = true;
    std::set<QString> chosen = selected_;
    // erase returns 0 when the id was not selected, and then it is inserted; otherwise erasing was
    // the toggle.
    if (!chosen.erase(id))
        chosen.insert(id);
    publish(Field::selected, selected_, std::move(chosen));
    // A changed selection makes the failed run's results stale, so they go together with its
    // progress view.
    if (setup_.is(SetupCase::failed)) {
        publish(Field::setup, setup_, Setup{});
        publish(Field::results, results_, std::map<QString, bool>{});
        publish(Field::showProgress, showProgress_, false);
    }
}

void OnboardingModel::setKeyChoice(HarnessSetup::KeyChoice choice) {
    publish(Field::keyChoice, keyChoice_, std::move(choice));
}

void OnboardingModel::setAskingKey(bool asking) {
    publish(Field::askingKey, askingKey_, asking);
}

// ---- Agents of another account or endpoint

std::optional<QString> OnboardingModel::expectedBaseURL(const PolicySnapshot& policy) const {
    // The located CLI's variables win over the application's own.
    Environment merged = context_.resolved ? context_.resolved->environment : Environment{};
    // emplace leaves a name that is already present untouched, so the order of the two sources
    // decides which value wins.
    for (const auto& [name, value] : environment())
        merged.emplace(name, value);
    return CorvaneTarget::effectiveBaseURL(policy, CorvaneTarget::origin(), merged);
}

// Starts from the pending moves, so an agent whose move is still open counts as foreign even if
// its row no longer looks so.
std::set<QString> OnboardingModel::foreignHarnesses(const QString& expectedBaseURL) const {
    std::set<QString> foreign = pendingMoves_;
    for (const Harness& row : harnesses_)
        if (CorvaneAccount::isForeign(row.connected, row.endpoint, row.apiKey, expectedBaseURL,
                                      keys_.knownSuffixes()))
            foreign.insert(row.harness);
    return foreign;
}

std::set<QString> OnboardingModel::foreignHarnesses() const {
    const auto expected = expectedBaseURL(PolicyAccess::read());
    // Without an expected address the rows cannot be judged, which leaves the pending moves.
    return expected ? foreignHarnesses(*expected) : pendingMoves_;
}

// Returns the moves that the current rows do not yet prove. An id whose row has vanished from the
// list stays pending, since nothing confirms it.
std::set<QString> OnboardingModel::unconfirmedMoves(const std::set<QString>& moves,
                                                    const QString& expectedBaseURL) const {
    std::set<QString> pending;
    for (const QString& id : moves) {
        const auto row = std::find_if(harnesses_.begin(), harnesses_.end(),
                                      [&](const Harness& h) { return h.harness == id; });
        if (row == harnesses_.end() ||
            !CorvaneAccount::isConfirmed(row->connected, row->endpoint, row->apiKey,
                                         expectedBaseURL, keys_.knownSuffixes()))
            pending.insert(id);
    }
    return pending;
}

HarnessSetupPlan OnboardingModel::plan() const {
    return HarnessSetupPlan(harnesses_, selected_, foreignHarnesses());
}

std::vector<Harness> OnboardingModel::detected() const {
    return HarnessSetupPlan::detected(harnesses_);
}

// ---- The key question

std::vector<OnboardingModel::SavedKey> OnboardingModel::savedKeys() const {
    const std::set<QString> foreign = foreignHarnesses();
    std::vector<SavedKey> keys;
    for (const Harness& row : harnesses_) {
        // A foreign agent's key belongs to another account or endpoint, so it is not offered for
        // reuse.
        if (foreign.count(row.harness))
            continue;
        const std::optional<QString> end = visibleEnd(row.apiKey);
        if (!end)
            continue;
        // Agents are grouped by the visible end: two rows ending in "12ab" make one entry with
        // both names, which keeps the first row's masked text.
        auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const SavedKey& k) { return k.suffix == *end; });
        if (key == keys.end()) {
            keys.push_back({*row.apiKey, *end, {}});
            // push_back may move the elements and invalidate key, so the iterator is taken again.
            key = keys.end() - 1;
        }
        key->agents.append(row.name);
    }
    return keys;
}

// Asks only when there is exactly one saved key to offer, some agent to connect, none to
// reconnect, and no setup begun. Two different keys, or none, mean no question.
bool OnboardingModel::needsKeyChoice() const {
    const HarnessSetupPlan current = plan();
    return savedKeys().size() == 1 && !current.connects.isEmpty() && current.reconnect.empty() &&
           setup_.is(SetupCase::idle);
}

void OnboardingModel::continueWithKeys() {
    publish(Field::askingKey, askingKey_, false);
    setUp(true);
}

QString OnboardingModel::setupTitle() const {
    // Connectors that are skipped or unavailable must not appear in the title, so their list is
    // left empty.
    const QStringList targets =
        connectors_.skipped() || !connectors_.available() ? QStringList() : connectorTargets();
    std::map<QString, QString> names;
    for (const Harness& row : harnesses_)
        names.emplace(row.harness, row.name);
    return plan().buttonTitle(targets, names);
}
