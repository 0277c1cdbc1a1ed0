/*
 * Reads connector status replies into states, chooses the agents that still need registering, and
 * enables them through the run operation the caller hands in. registrations() builds the map that
 * targets() selects from, and the ids from targets() are fit for apply(), which waits for one
 * agent before starting the next. A failed run becomes that agent's state instead of an exception,
 * so the remaining agents still get their turn.
 */
#include "setup/ConnectorSetup.h"

#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/ConnectorMutation.h"
#include "cli/Wire.h"
#include "setup/HarnessSetupPlan.h"

namespace ConnectorSetup {

const std::set<QString>& supportedHarnesses() {
    static const std::set<QString> ids{QStringLiteral("claude-code"), QStringLiteral("codex"),
                                       QStringLiteral("opencode"), QStringLiteral("pi"),
                                       ClaudeDesktop::harness};
    return ids;
}

ConnectorState authorization(const ConnectorStatus& status) {
    // The version is tested first, because the fields of another contract cannot be relied on to
    // mean the same.
    if (status.contractVersion != 1)
        return ConnectorState::failed;
    if (status.authorization == QLatin1String("authorized"))
        return ConnectorState::authorized;
    if (status.authorization == QLatin1String("authorization_required") ||
        status.authorization == QLatin1String("signed_out"))
        return ConnectorState::authorizationRequired;
    return ConnectorState::failed;
}

States registrations(const ConnectorStatus& status, const std::set<QString>& supported) {
    States states;
    if (status.contractVersion != 1)
        return states;
    for (const auto& registration : status.harnesses) {
        // A skipped or unlisted agent gets no entry at all, which targets() treats differently
        // from a failed one.
        if (!supported.count(registration.harness))
            continue;
        states[registration.harness] =
            registration.state == QLatin1String("enabled")    ? ConnectorState::configured
            : registration.state == QLatin1String("disabled") ? ConnectorState::notConfigured
                                                              : ConnectorState::failed;
    }
    return states;
}

QStringList targets(const std::vector<Harness>& harnesses, const std::set<QString>& selected,
                    const States& states) {
    QStringList ids;
    for (const Harness& row : HarnessSetupPlan::detected(harnesses)) {
        const auto state = states.find(row.harness);
        // An agent without a known state is left alone; a failed one is a target again, like one
        // that is not configured.
        if (supportedHarnesses().count(row.harness) && selected.count(row.harness) &&
            state != states.end() &&
            (state->second == ConnectorState::notConfigured ||
             state->second == ConnectorState::failed))
            ids.append(row.harness);
    }
    return ids;
}

QCoro::Task<States> apply(QStringList harnesses, HarnessSetup::Run run) {
    States states;
    for (const QString& id : harnesses) {
        if (!supportedHarnesses().count(id))
            continue;
        // This starting value stands for every outcome not recognised below: an unreadable reply,
        // a reply for another agent or contract, and any other exception.
        ConnectorState state = ConnectorState::failed;
        try {
            auto enabling = run(Command::enableConnector(id), {});
            const QByteArray output = co_await enabling;
            const auto reply = Wire::decode<ConnectorMutation>(output.toStdString());
            // A run that ended without an error is not enough; the reply has to name this agent
            // and say that it is enabled.
            if (reply.contractVersion == 1 && reply.harness == id &&
                reply.state == QLatin1String("enabled"))
                state = ConnectorState::configured;
        } catch (const CLIError& error) {
            if (error.kind() == CLIError::Kind::outdated)
                state = ConnectorState::cliRequired;
            else if (error.needsAuthorization())
                state = ConnectorState::authorizationRequired;
        } catch (...) {
        }
        states[id] = state;
    }
    co_return states;
}

QCoro::Task<States> applyRetryingOnce(QStringList harnesses, HarnessSetup::Run run) {
    auto first = apply(harnesses, run);
    States states = co_await first;
    // Only plain failures get a second run; a state that asks for the CLI or for authorization is
    // kept as it is. The count() test keeps states[id] from adding entries for agents that apply()
    // skipped, and contains() keeps a repeated id from running twice.
    QStringList failed;
    for (const QString& id : harnesses)
        if (states.count(id) && states[id] == ConnectorState::failed && !failed.contains(id))
            failed.append(id);
    if (failed.isEmpty())
        co_return states;
    auto second = apply(failed, run);
    const States again = co_await second;
    // The second result replaces the first, so an agent that recovered ends as configured.
    for (const auto& [id, state] : again)
        states[id] = state;
    co_return states;
}

} // namespace ConnectorSetup
