#pragma once

#include "platform/AppIdentity.h"
#include "platform/Environment.h"
#include "policy/EnrollmentMarker.h"
#include "policy/PolicyDenied.h"
#include "policy/PolicyFiles.h"
#include "policy/PolicySnapshot.h"

#include <QString>
#include <map>
#include <optional>

class PropertyList;

// The one gate through which every managed action consults the policy. Reads are never cached:
// the policy may change at any moment.
class PolicyAccess {
public:
    static inline const QString domain = AppIdentity::bundleID;
    static inline const QString key = QStringLiteral("ManagedPolicy");

    struct Operation {
        enum class Kind {
            login,
            configure,
            provisionCLI,
            updateCLI,
            updateApp,
            enableAgent,
            legacyAgent
        };
        Kind kind = Kind::configure;
        bool on = false; // login only

        static Operation login(bool on) { return {Kind::login, on}; }
        static Operation configure() { return {Kind::configure}; }
        static Operation provisionCLI() { return {Kind::provisionCLI}; }
        static Operation updateCLI() { return {Kind::updateCLI}; }
        static Operation updateApp() { return {Kind::updateApp}; }
        static Operation enableAgent() { return {Kind::enableAgent}; }
        static Operation legacyAgent() { return {Kind::legacyAgent}; }

        bool operator==(const Operation& other) const {
            return kind == other.kind && (kind != Kind::login || on == other.on);
        }
    };

    // A fresh snapshot of the product's policy files (or of the files a test put in their place).
    static PolicySnapshot read();
    static PolicySnapshot read(const PolicyFiles& files);

    static PolicySnapshot resolve(EnrollmentMarker::State marker, bool forced,
                                  const PropertyList* value);
    static bool allows(const Operation& operation, const PolicySnapshot& snapshot);

    // The fresh snapshot when the operation is allowed under it and it equals the expected one
    // (when given); throws PolicyDenied otherwise.
    static PolicySnapshot require(const Operation& operation,
                                  const std::optional<PolicySnapshot>& expected = std::nullopt);

    // The application's read-policy mode: prints the fresh snapshot's report on standard output
    // and returns the exit status (0 ready, 78 not ready, 1 when it cannot be written).
    static int printReadPolicy();

    // Under a managed policy the child talks only to the policy's deployment.
    static Environment environment(Environment environment, const PolicySnapshot& snapshot);
};
