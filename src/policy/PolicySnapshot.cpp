/*
 * Turns one policy reading into JSON and then into printable text with an exit status; report()
 * builds on json(), which takes the state's name from raw().
 */
#include "policy/PolicySnapshot.h"

QString PolicySnapshot::raw(State state) {
    switch (state) {
    case State::unmanagedReady:
        return QStringLiteral("unmanagedReady");
    case State::managedReady:
        return QStringLiteral("managedReady");
    case State::waitingForManagedProfile:
        return QStringLiteral("waitingForManagedProfile");
    // Leaves the switch for the shared return below, so a value outside the enum also reads as
    // invalid.
    case State::invalidManagedProfile:
        break;
    }
    return QStringLiteral("invalidManagedProfile");
}

Json PolicySnapshot::json() const {
    Json object = Json::object();
    object["contractVersion"] = 1;
    object["state"] = raw(state);
    if (policy) {
        object["policy"] = policy->json();
        object["revision"] = policy->revision();
    }
    if (reason)
        object["reason"] = *reason;
    return object;
}

PolicySnapshot::Report PolicySnapshot::report() const {
    Report report;
    // Serialising may throw; the caller then gets empty text and status 1 instead of an exception.
    try {
        report.text = json().write() + "\n";
        report.exitStatus = ready() ? 0 : 78;
    } catch (const std::exception&) {
        report.text.clear();
        report.exitStatus = 1;
    }
    return report;
}
