/*
 * Keeps the process-wide account origin and derives from it the API address and the variables for
 * a CLI child. setOrigin() stores a normalised copy under a mutex and origin() returns a copy, so
 * no reference to the shared value leaves the lock. The other functions take the origin as a
 * parameter and do not read the stored one.
 */
#include "cli/CorvaneTarget.h"

#include "cli/Wire.h"
#include "platform/TextTrim.h"

#include <QStringList>
#include <mutex>

namespace {

std::mutex& originMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touch this only while holding originMutex(); the function itself takes no lock.
std::optional<QString>& storedOrigin() {
    static std::optional<QString> value;
    return value;
}

// A variable holding nothing but spaces and tabs counts as unset.
bool isSet(const Environment& environment, const QString& name) {
    return !trimmedOfSpacesAndTabs(EnvironmentValue::of(environment, name)).isEmpty();
}

} // namespace

std::optional<QString> CorvaneTarget::origin() {
    std::lock_guard lock(originMutex());
    return storedOrigin();
}

void CorvaneTarget::setOrigin(const std::optional<QString>& origin) {
    std::optional<QString> value;
    if (origin)
        value = normalized(*origin);
    // Normalising is done before the lock is taken, so the lock covers just the move. An absent
    // origin clears the stored one.
    std::lock_guard lock(originMutex());
    storedOrigin() = std::move(value);
}

const QString& CorvaneTarget::production() {
    static const QString value = ManagedPolicy::endpoints().at(QStringLiteral("public")).uiBaseURL;
    return value;
}

const std::map<QString, QString>& CorvaneTarget::knownAPIs() {
    // The same pairs as the managed policy's deployments.
    static const std::map<QString, QString> table = [] {
        std::map<QString, QString> pairs;
        for (const auto& [environment, endpoint] : ManagedPolicy::endpoints())
            pairs[endpoint.uiBaseURL] = endpoint.apiBaseURL;
        return pairs;
    }();
    return table;
}

const QStringList& CorvaneTarget::baseURLVariables() {
    static const QStringList names{QStringLiteral("PELM_CORVANE_BASE_URL"),
                                   QStringLiteral("LLM_GATEWAY_BASE_URL")};
    return names;
}

QString CorvaneTarget::normalized(const QString& text) {
    QString value = trimmedOfSpacesAndTabs(text);
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

// A known origin maps to its listed API address; for another, "host/" becomes "host/v1".
QString CorvaneTarget::baseURL(const QString& origin) {
    const QString value = normalized(origin);
    auto found = knownAPIs().find(value);
    if (found != knownAPIs().end())
        return found->second;
    return value + QStringLiteral("/v1");
}

// The order decides: no answer until the policy is ready, then the managed policy alone, then the
// first variable that is set, then the origin or production. A variable's text is returned as
// written, without normalising.
std::optional<QString> CorvaneTarget::effectiveBaseURL(const PolicySnapshot& policy,
                                                       const std::optional<QString>& origin,
                                                       const Environment& environment) {
    if (!policy.ready())
        return std::nullopt;
    if (policy.policy)
        return policy.policy->value(QStringLiteral("APIBaseURL"));
    for (const QString& name : baseURLVariables())
        if (isSet(environment, name))
            return environment.at(name);
    return baseURL(origin.value_or(production()));
}

// Returns just the additions, not a merged environment. Either base URL variable being set
// suppresses the API address, yet the UI variable is still added if unset.
Environment CorvaneTarget::environment(const std::optional<QString>& origin,
                                       const Environment& existing) {
    if (!origin)
        return {};
    const QString value = normalized(*origin);
    if (value.isEmpty() || value == production() || !Wire::originURL(value))
        return {};
    Environment added;
    if (!isSet(existing, baseURLVariables()[0]) && !isSet(existing, baseURLVariables()[1]))
        added[baseURLVariables()[0]] = baseURL(value);
    if (!isSet(existing, uiURLVariable))
        added[uiURLVariable] = value;
    return added;
}
