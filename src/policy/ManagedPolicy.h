#pragma once

#include "platform/Json.h"

#include <QString>
#include <map>
#include <optional>
#include <set>

class PropertyList;

// The validated managed policy document: all or nothing, defaults filled in, the deployment's
// addresses derived from its environment.
class ManagedPolicy {
public:
    struct Endpoint {
        QString apiBaseURL;
        QString uiBaseURL;
    };

    // Every text setting in force: the four choice keys, "Revision", "APIBaseURL", "UIBaseURL",
    // and "SignInEmail" when given.
    std::map<QString, QString> values;
    bool showOnboardingAutomatically = true;
    bool focusOnLaunch = true;
    bool telemetryEnabled = true;
    bool enableBackgroundAgent = false;

    bool operator==(const ManagedPolicy&) const = default;

    // A key every valid policy holds; asking for another is a programming error.
    const QString& operator[](const QString& key) const;
    const QString& revision() const { return (*this)[QStringLiteral("Revision")]; }
    std::optional<QString> value(const QString& key) const;

    static const std::map<QString, QString>& defaults();
    static const std::map<QString, std::set<QString>>& choices();
    // Per environment: its API base URL and web UI origin.
    static const std::map<QString, Endpoint>& endpoints();

    // The policy, or none when the document breaks any rule.
    static std::optional<ManagedPolicy> parse(const PropertyList* document);
    // The value is the integer 1 (not a Boolean, not a real, not a text).
    static bool versionOne(const PropertyList* value);

    Json json() const;
};
