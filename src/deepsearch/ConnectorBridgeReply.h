#pragma once

#include "platform/Json.h"

#include <QByteArray>
#include <optional>

// The successful outcome of one connector tool call: the JSON object the tool wrote in its text
// output (empty when it wrote none) and the decoded bytes of a resource it attached, if any.
struct ConnectorBridgeReply {
    Json json = Json::object();
    std::optional<QByteArray> file;

    // The reply of a tools/call "result" object, or the ConnectorBridgeFailure it carries: a
    // refusal code under a key ending in "connector_error", or an error marker.
    static ConnectorBridgeReply unwrap(const Json& result);
};
