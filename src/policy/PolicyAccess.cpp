/*
 * Decides what the app may do from two files, the preferences and the enrollment marker. read()
 * loads both and resolve() reduces them to a snapshot; allows() judges an operation against a
 * snapshot, and require() does so with a read made at that moment, throwing when the answer is no.
 * environment() and printReadPolicy() hand the outcome on to a child process and to standard
 * output.
 */
#include "policy/PolicyAccess.h"

#include "platform/PropertyList.h"
#include "platform/TrustedFile.h"

#include <cstdio>

namespace {

PolicySnapshot invalid(const char* reason) {
    return PolicySnapshot{PolicySnapshot::State::invalidManagedProfile, std::nullopt,
                          QString::fromLatin1(reason)};
}

// Generous next to the marker's 4 KiB: the preferences may carry settings besides the policy.
constexpr qint64 preferencesLimit = 64 * 1024;

} // namespace

PolicySnapshot PolicyAccess::read() {
    return read(PolicyFiles::current());
}

PolicySnapshot PolicyAccess::read(const PolicyFiles& files) {
    const QString path = files.preferences();
    const TrustedFile::Result file = TrustedFile::read(path, files.rules(path, preferencesLimit));

    // A preference file that is there but cannot be trusted or read is "unavailable": the
    // machine is managed, we just cannot tell how.
    std::optional<PropertyList> preferences;
    // A missing file passes both tests and leaves preferences empty, which then counts as no
    // policy being set.
    if (file.outcome == TrustedFile::Outcome::Untrusted)
        return invalid("preferences_unavailable");
    if (file.outcome == TrustedFile::Outcome::Read) {
        try {
            preferences = PropertyList::parse(file.bytes);
        } catch (const PropertyListError&) {
            return invalid("preferences_unavailable");
        }
        if (!preferences->isDictionary())
            return invalid("preferences_unavailable");
    }
    // The pointer leads into preferences, which has to outlive the resolve() call.
    const PropertyList* value = preferences ? preferences->find(key) : nullptr;
    return resolve(EnrollmentMarker::read(files), value != nullptr, value);
}

PolicySnapshot PolicyAccess::resolve(EnrollmentMarker::State marker, bool forced,
                                     const PropertyList* value) {
    // The order decides: a doubtful marker wins even over a valid policy, while a policy that is
    // present needs no marker. Only without a policy does the marker choose between waiting and
    // unmanaged.
    if (marker == EnrollmentMarker::State::invalid)
        return invalid("invalid_enrollment_marker");
    if (forced) {
        std::optional<ManagedPolicy> policy = ManagedPolicy::parse(value);
        if (!policy)
            return invalid("invalid_managed_policy");
        return PolicySnapshot{PolicySnapshot::State::managedReady, std::move(policy), std::nullopt};
    }
    if (marker == EnrollmentMarker::State::valid)
        return PolicySnapshot{PolicySnapshot::State::waitingForManagedProfile, std::nullopt,
                              std::nullopt};
    return PolicySnapshot{PolicySnapshot::State::unmanagedReady, std::nullopt, std::nullopt};
}

bool PolicyAccess::allows(const Operation& operation, const PolicySnapshot& snapshot) {
    using Kind = Operation::Kind;
    // While the snapshot is not ready the app may still update itself, and every other operation
    // is refused.
    if (!snapshot.ready())
        return operation.kind == Kind::updateApp;
    if (!snapshot.policy)
        return true;
    const ManagedPolicy& policy = *snapshot.policy;
    switch (operation.kind) {
    case Kind::configure:
    case Kind::provisionCLI:
    case Kind::updateCLI:
    case Kind::updateApp:
        return true;
    case Kind::enableAgent:
        return policy.enableBackgroundAgent;
    case Kind::legacyAgent:
        return false;
    case Kind::login: {
        const QString& launch = policy[QStringLiteral("AppLaunchAtLogin")];
        if (launch == QLatin1String("user"))
            return true;
        // With "enabled", switching on is allowed and switching off refused; "disabled" is the
        // reverse.
        return (launch == QLatin1String("enabled") && operation.on) ||
               (launch == QLatin1String("disabled") && !operation.on);
    }
    }
    return false;
}

PolicySnapshot PolicyAccess::require(const Operation& operation,
                                     const std::optional<PolicySnapshot>& expected) {
    // The caller's snapshot may be out of date by now, so both tests use a new read. A snapshot
    // that differs from the expected one is refused even if it would still allow the operation.
    PolicySnapshot fresh = read();
    if (allows(operation, fresh) && (!expected || *expected == fresh))
        return fresh;
    throw PolicyDenied();
}

Environment PolicyAccess::environment(Environment environment, const PolicySnapshot& snapshot) {
    if (!snapshot.policy)
        return environment;
    // All six inherited values go first; three are set again from the policy, and
    // PELM_ENVIRONMENT, PELM_PROFILE and PELM_API_URL stay unset.
    for (const char* name : {"PELM_CORVANE_BASE_URL", "LLM_GATEWAY_BASE_URL", "PELM_CORVANE_UI_URL",
                             "PELM_ENVIRONMENT", "PELM_PROFILE", "PELM_API_URL"})
        environment.erase(QString::fromLatin1(name));
    const QString& api = (*snapshot.policy)[QStringLiteral("APIBaseURL")];
    environment[QStringLiteral("PELM_CORVANE_BASE_URL")] = api;
    environment[QStringLiteral("LLM_GATEWAY_BASE_URL")] = api;
    environment[QStringLiteral("PELM_CORVANE_UI_URL")] =
        (*snapshot.policy)[QStringLiteral("UIBaseURL")];
    return environment;
}

int PolicyAccess::printReadPolicy() {
    const PolicySnapshot::Report report = read().report();
    // Status 1 ends here with nothing printed.
    if (report.exitStatus == 1)
        return 1;
    // Standard output may be buffered, so a failed write can show up only at the flush; both must
    // succeed before the report's own status is returned.
    const bool written =
        std::fwrite(report.text.data(), 1, report.text.size(), stdout) == report.text.size() &&
        std::fflush(stdout) == 0;
    return written ? report.exitStatus : 1;
}
