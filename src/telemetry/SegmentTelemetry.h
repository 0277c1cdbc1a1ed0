/*
 * Declares the steps of one upload as free functions: pick the write key, settle the anonymous id,
 * build the batch body, wrap the URL and key in a request and, after a failure, decide on a retry.
 * Only the anonymous id functions touch stored state, through the UserDefaults passed in.
 */
#pragma once

#include "telemetry/TelemetryBuffer.h"
#include "telemetry/TelemetryContext.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class UserDefaults;

// The analytics batch service: write keys, event names, anonymous ids, the batch and its request.
namespace SegmentTelemetry {

// Names of stored entries: if this one changes, the id saved under the old name is no longer found
// and a new one is made.
inline constexpr const char* anonymousIDKey = "TelemetryAnonymousID";
inline constexpr const char* anonymousAccountKey = "TelemetryAnonymousAccount";
inline constexpr const char* osName = "Linux";

using IDSource = std::function<QString()>;
// A new random UUID in lower case.
QString newID();

std::optional<QString> writeKey(const std::optional<TelemetryContext>& context, bool hasCredential,
                                const TelemetrySettings& settings);
QString accountKey(const QString& userID, const TelemetryDeployment& deployment);
QString authorizationHeader(const QString& writeKey);
QString eventName(const QString& name);
QString iso8601(TelemetryTime time);

QString loadOrCreateAnonymousID(UserDefaults& defaults);
QString rotateAnonymousID(UserDefaults& defaults);
QString anonymousID(const QString& account, UserDefaults& defaults);

// `ids` is called once per message, in batch order, so a fixed source makes the body predictable.
std::optional<QByteArray> batchBody(const TelemetryContext& context,
                                    const std::vector<TelemetryEvent>& events,
                                    const QString& anonymousID, bool includeIdentify,
                                    TelemetryTime now, const IDSource& ids = newID);

QNetworkRequest request(const QUrl& batchURL, const QString& writeKey);

// `sender` is the context the batch was built for, `current` the one in force now.
bool shouldRetry(bool enabled, TelemetryBuffer::Gate gate,
                 const std::optional<TelemetryContext>& current, const TelemetryContext& sender);

} // namespace SegmentTelemetry
