/*
 * Keeps the agent rows read from the CLI, the user's selection and the moves not yet confirmed,
 * and derives the setup plan and the key question from them. reload() and probe() fetch rows and
 * hand them to show(), which settles the selection and publishes both. The derived values are
 * worked out afresh at each call, so they follow the current rows, key suffixes and policy. The
 * coroutines hold a QPointer and test it before touching members after a wait, since the object
 * may be gone by then.
 */
#include "onboarding/flow/OnboardingAgents.h"

#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "onboarding/flow/OnboardingCLIUpdate.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "onboarding/flow/OnboardingKeys.h"
#include "policy/PolicyAccess.h"
#include "setup/CorvaneAccount.h"

#include <QPointer>
#include <algorithm>
#include <map>

namespace {

// The visible end of a masked key: its last non-empty segment after "…", at least four
// characters; none for a key without an ellipsis.
std::optional<QString> visibleEnd(const std::optional<QString>& masked) {
    if (!masked || !masked->contains(QChar(0x2026)))
        return std::nullopt;
    // With the ellipsis in the middle, pk…a1b2 yields a1b2, while pk…a1 yields nothing because two
    // characters are too few to tell keys apart.
    const QStringList segments = masked->split(QChar(0x2026), Qt::SkipEmptyParts);
    if (segments.isEmpty() || segments.last().size() < 4)
        return std::nullopt;
    return segments.last();
}

} // namespace

OnboardingAgents::OnboardingAgents(OnboardingContext& context, OnboardingKeys& keys,
                                   OnboardingCLIUpdate& cliUpdate, QObject* parent)
    : QObject(parent), context_(context), keys_(keys), cliUpdate_(cliUpdate) {
    keyChoice_ = HarnessSetup::KeyChoice::createNew();
}

QCoro::Task<bool> OnboardingAgents::reload() {
    QPointer<OnboardingAgents> self(this);
    if (keys_.count() == 0)
        keys_.startLoading();
    publish(*this, Field::harnessesError, harnessesError_, std::nullopt);
    // A QCoro task starts when it is called, so the help reads run alongside the listing below and
    // the two waits overlap.
    auto checking = cliUpdate_.missingCommands();
    std::exception_ptr error;
    QByteArray output;
    try {
        auto listing = context_.read(Command::configureList, 55);
        output = co_await listing;
    } catch (...) {
        // The failure is kept for later, because the command check still has to be awaited and the
        // object's survival tested before anything is published.
        error = std::current_exception();
    }
    const QStringList missing = co_await checking;
    if (!self)
        co_return false;
    std::vector<Harness> rows;
    if (!error) {
        // Missing commands outweigh a listing that succeeded: its output is dropped undecoded and
        // harnessesError stays empty, so the outdated flag alone explains the false result.
        if (!missing.isEmpty()) {
            cliUpdate_.setOutdated(true);
            publish(*this, Field::harnessesLoaded, harnessesLoaded_, true);
            co_return false;
        }
        cliUpdate_.setOutdated(false);
        try {
            rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Reached by a failed listing and by output that does not decode. An outdated CLI sets the
    // flag instead of an error text; both ways harnessesLoaded becomes true, which ends the
    // loading state without new rows.
    if (error) {
        const auto cli = HarnessSetup::cliError(error);
        publish(*this, Field::harnessesLoaded, harnessesLoaded_, true);
        if (cli && cli->kind() == CLIError::Kind::outdated)
            cliUpdate_.setOutdated(true);
        else
            publish(*this, Field::harnessesError, harnessesError_,
                    QStringLiteral("Couldn't look for coding agents. ") +
                        OnboardingFailure::describe(error));
        co_return false;
    }
    show(std::move(rows));
    co_return true;
}

QCoro::Task<bool> OnboardingAgents::probe() {
    QPointer<OnboardingAgents> self(this);
    try {
        auto listing = context_.read(Command::configureList, 55);
        const QByteArray output = co_await listing;
        auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        if (self)
            show(std::move(rows));
    } catch (const CLIError& error) {
        // Only the outdated kind answers false. Other CLI errors, and output that does not decode,
        // fall through to true and leave the rows as they were.
        if (error.kind() == CLIError::Kind::outdated)
            co_return false;
    } catch (...) {
    }
    co_return true;
}

void OnboardingAgents::show(std::vector<Harness> harnesses) {
    std::optional<Environment> environment;
    if (context_.resolved)
        environment = context_.resolved->harnessEnvironment();
    std::vector<Harness> rows = ClaudeDesktop::inject(std::move(harnesses), environment);
    std::set<QString> chosen;
    // Once the user has toggled something, the choice is only narrowed to the ids still listed:
    // with a and b selected and rows b and c, the result is b, and c stays unselected. Until then
    // the default is worked out anew from each list.
    if (selectionMade_) {
        for (const Harness& row : rows)
            if (selected_.count(row.harness))
                chosen.insert(row.harness);
    } else {
        chosen = HarnessSetupPlan::defaultSelection(rows);
    }
    // Each value is announced on its own, so a listener reacting to the rows still reads the
    // earlier selection; the selection that fits them comes last.
    publish(*this, Field::harnesses, harnesses_, std::move(rows));
    publish(*this, Field::harnessesLoaded, harnessesLoaded_, true);
    publish(*this, Field::harnessesError, harnessesError_, std::nullopt);
    publish(*this, Field::selected, selected_, std::move(chosen));
}

void OnboardingAgents::replace(std::vector<Harness> rows) {
    // The rows are taken as given, without the inject() pass or the narrowing of the selection
    // that show() does, so selected_ may still name ids that are absent from them.
    publish(*this, Field::harnesses, harnesses_, std::move(rows));
}

void OnboardingAgents::forget() {
    publish(*this, Field::harnessesLoaded, harnessesLoaded_, false);
}

void OnboardingAgents::toggle(const QString& id) {
    // This marks the selection as the user's own, even when the toggle is later undone.
    // setSelected() does not set the mark, so a later show() may replace its ids with the default.
    selectionMade_ = true;
    std::set<QString> chosen = selected_;
    if (!chosen.erase(id))
        chosen.insert(id);
    publish(*this, Field::selected, selected_, std::move(chosen));
}

void OnboardingAgents::setKeyChoice(HarnessSetup::KeyChoice choice) {
    publish(*this, Field::keyChoice, keyChoice_, std::move(choice));
}

void OnboardingAgents::setAskingKey(bool asking) {
    publish(*this, Field::askingKey, askingKey_, asking);
}

void OnboardingAgents::noteMoves(const std::set<QString>& moved, const QString& expectedBaseURL) {
    // Earlier moves are tested again together with the new ones. The test reads harnesses_, so
    // rows read back after a setup must be put in place with replace() or show() first, or the
    // moves are judged by the old list.
    std::set<QString> moves = pendingMoves_;
    moves.insert(moved.begin(), moved.end());
    publish(*this, Field::pendingMoves, pendingMoves_, unconfirmedMoves(moves, expectedBaseURL));
}

void OnboardingAgents::forgetMoves() {
    publish(*this, Field::pendingMoves, pendingMoves_, std::set<QString>{});
}

// ---- Agents of another account or endpoint

std::optional<QString> OnboardingAgents::expectedBaseURL(const PolicySnapshot& policy) const {
    // The located CLI's variables win over the application's own.
    Environment merged = context_.resolved ? context_.resolved->environment : Environment{};
    // emplace() leaves a name that is already present alone, which is what gives the CLI's value
    // precedence.
    for (const auto& [name, value] : *context_.services.environment)
        merged.emplace(name, value);
    return CorvaneTarget::effectiveBaseURL(policy, CorvaneTarget::origin(), merged);
}

std::set<QString> OnboardingAgents::foreignHarnesses(const QString& expectedBaseURL) const {
    // A pending move counts as foreign even if its row no longer looks so, until the id leaves
    // pendingMoves_.
    std::set<QString> foreign = pendingMoves_;
    for (const Harness& row : harnesses_)
        if (CorvaneAccount::isForeign(row.connected, row.endpoint, row.apiKey, expectedBaseURL,
                                      keys_.knownSuffixes()))
            foreign.insert(row.harness);
    return foreign;
}

std::set<QString> OnboardingAgents::foreignHarnesses() const {
    const auto expected = expectedBaseURL(PolicyAccess::read());
    // Without an expected base URL the rows cannot be compared, so only the pending moves are
    // left.
    return expected ? foreignHarnesses(*expected) : pendingMoves_;
}

std::set<QString> OnboardingAgents::unconfirmedMoves(const std::set<QString>& moves,
                                                     const QString& expectedBaseURL) const {
    std::set<QString> pending;
    for (const QString& id : moves) {
        const auto row = std::find_if(harnesses_.begin(), harnesses_.end(),
                                      [&](const Harness& h) { return h.harness == id; });
        // An id without a row counts as unconfirmed too, so an agent that has dropped out of the
        // list stays pending.
        if (row == harnesses_.end() ||
            !CorvaneAccount::isConfirmed(row->connected, row->endpoint, row->apiKey,
                                         expectedBaseURL, keys_.knownSuffixes()))
            pending.insert(id);
    }
    return pending;
}

HarnessSetupPlan OnboardingAgents::plan() const {
    return HarnessSetupPlan(harnesses_, selected_, foreignHarnesses());
}

std::vector<Harness> OnboardingAgents::detected() const {
    return HarnessSetupPlan::detected(harnesses_);
}

// ---- The key question

std::vector<OnboardingAgents::SavedKey> OnboardingAgents::savedKeys() const {
    const std::set<QString> foreign = foreignHarnesses();
    std::vector<SavedKey> keys;
    for (const Harness& row : harnesses_) {
        // The key of such an agent belongs to another account or endpoint, or its move is
        // unconfirmed, so it is not offered for reuse.
        if (foreign.count(row.harness))
            continue;
        const std::optional<QString> end = visibleEnd(row.apiKey);
        if (!end)
            continue;
        // Agents are grouped by the visible end alone. If A and B end in a1b2 and C in c3d4, there
        // are two entries, the first naming A and B and keeping A's masked text.
        auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const SavedKey& k) { return k.suffix == *end; });
        if (key == keys.end()) {
            keys.push_back({*row.apiKey, *end, {}});
            // push_back() may move the storage, so the iterator has to be taken again.
            key = keys.end() - 1;
        }
        key->agents.append(row.name);
    }
    return keys;
}

bool OnboardingAgents::offersSavedKey(const HarnessSetupPlan& plan) const {
    return savedKeys().size() == 1 && !plan.connects.isEmpty() && plan.reconnect.empty();
}

QString OnboardingAgents::setupTitle(const QStringList& connectorTargets) const {
    std::map<QString, QString> names;
    for (const Harness& row : harnesses_)
        names.emplace(row.harness, row.name);
    return plan().buttonTitle(connectorTargets, names);
}
