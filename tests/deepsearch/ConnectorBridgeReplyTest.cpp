/*
 * Checks how a bridge's answer becomes a JSON object, a file or a sentence for the user. Small
 * builders put together answers from content items, and outcome turns both a reply and a failure
 * into one string, so a table can hold either. The tests cover finding the object in text, wording
 * refusals, and decoding blobs.
 */
#include "deepsearch/ConnectorBridgeReply.h"

#include "deepsearch/ConnectorBridgeFailure.h"

#include <gtest/gtest.h>

namespace {

Json text(const std::string& body) {
    return Json::object({{"type", "text"}, {"text", body}});
}

// A blob sits one level deeper than a text: in the item's resource, not in the item itself.
Json blob(const std::string& base64) {
    return Json::object({{"type", "resource"}, {"resource", Json::object({{"blob", base64}})}});
}

Json result(std::initializer_list<Json> items) {
    return Json::object({{"content", Json::array(items)}});
}

// The reply's object as compact text, or the failure's sentence prefixed by "!".
std::string outcome(const Json& value) {
    // The "!" keeps the two endings apart, since an object's text starts with "{".
    try {
        return ConnectorBridgeReply::unwrap(value).json.write();
    } catch (const ConnectorBridgeFailure& failure) {
        return "!" + failure.message().toStdString();
    }
}

// The general sentence, expected where the answer holds no error text fit to show.
const std::string unavailable = "!Your connected services couldn\u2019t be reached.";

TEST(ConnectorBridgeReply, UnwrapsTheFirstObjectOfTheTextOutput) {
    // The object may span lines: in the second row the tag lines are dropped and the rest joins to
    // {"a":1,"b":2}. An empty object does not end the search, so the item after "{}" still counts,
    // while an array is no object at all. In the last row one item that isn't an object voids the
    // whole content, even the good text before it.
    const std::pair<Json, std::string> cases[] = {
        {Json::object(), "{}"},
        {result({text("<pelm-connector-output connector=\"slack\">\n{\"a\":\n1,\n\"b\":2}\n"
                      "</pelm-connector-output>")}),
         R"({"a":1,"b":2})"},
        {result({text("Here it is:\r\nsure\n{\"a\":1}")}), R"({"a":1})"},
        // Prose after the object spoils the join; no later "{" line of the item is tried.
        {result({text("{\"a\":1}\nthat was it\n{\"b\":2}")}), "{}"},
        {result({text("no json here"), text("{\"second\":true}"), text("{\"third\":true}")}),
         R"({"second":true})"},
        {result({text("{}"), text("{\"after\":\"empty\"}")}), R"({"after":"empty"})"},
        {result({text("[1,2]")}), "{}"},
        {Json::object({{"content", Json::array({text("{\"a\":1}"), Json("not an item")})}}), "{}"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(outcome(value), expected) << value.write();
}

TEST(ConnectorBridgeReply, RefusalsAndErrorMarkersBecomeSentences) {
    // The key varies because a prefixed one, such as slack_connector_error, must be recognised as
    // well.
    const auto refusal = [](const std::string& key, const std::string& code) {
        return result({text("{\"" + key + "\":{\"code\":\"" + code + "\"}}")});
    };
    // With both texts present the detail wins over the error code; errorOnly below shows the code
    // being used when there is no detail.
    Json isError = result({text(R"({"detail":"Channel is gone","error":"channel_not_found"})")});
    isError["isError"] = true;
    Json errorOnly = result({text(R"({"error":"ratelimited"})")});
    errorOnly["isError"] = true;
    Json prose = result({text("MCP error -32602: Tool slack not found")});
    prose["isError"] = true;
    // A refusal is recognised by its own key, so an isError of false does not turn it into a
    // reply.
    Json quietRefusal = refusal("connector_error", "CONNECTOR_NO_CREDENTIAL");
    quietRefusal["isError"] = false;
    // A code without a sentence of its own is spelled out: CONNECTOR_RATE_LIMITED loses its first
    // word and becomes "rate limited". In the last row the mere presence of "error" marks a
    // failure although isError is not set, and as null has no text, the general sentence is used.
    const std::pair<Json, std::string> cases[] = {
        {quietRefusal, "!Connect Slack first: Corvane\u2019s menu \u2192 Connectors."},
        {refusal("slack_connector_error", "CONNECTOR_CREDENTIAL_EXPIRED"),
         "!Disconnect and reconnect Slack: Corvane\u2019s menu \u2192 Connectors."},
        {refusal("connector_error", "CONNECTOR_TOOL_ACCESS_REQUIRED"),
         "!Your company hasn\u2019t allowed this for Slack in Corvane."},
        {refusal("connector_error", "CONNECTOR_UPSTREAM_UNAVAILABLE"),
         "!Slack isn\u2019t answering. Try again in a moment."},
        {refusal("connector_error", "CONNECTOR_RATE_LIMITED"),
         "!Slack refused that: rate limited."},
        // A text under the key is no refusal; without an error marker the object is the reply.
        {result({text(R"({"connector_error":"CONNECTOR_NO_CREDENTIAL","ok":true})")}),
         R"({"connector_error":"CONNECTOR_NO_CREDENTIAL","ok":true})"},
        {isError, "!Channel is gone"},
        {errorOnly, "!ratelimited"},
        {prose, unavailable},
        {result({text(R"({"error":null})")}), unavailable},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(outcome(value), expected) << value.write();
}

TEST(ConnectorBridgeReply, TheLastResourceBlobIsTheFileAndOnlyStrictBase64Decodes) {
    auto reply = ConnectorBridgeReply::unwrap(result({blob("aGk="), text("{\"a\":1}")}));
    EXPECT_EQ(reply.file, QByteArray("hi"));
    EXPECT_EQ(reply.json.write(), R"({"a":1})");
    // A good blob comes before each bad one, so an empty file also proves that there is no falling
    // back to the earlier blob. The bad ones lack padding, hold a space, end in a newline, or use
    // the URL alphabet's "-" and "_".
    for (const char* bad : {"aGk", "aG k=", "aGk=\n", "a-_k"})
        EXPECT_FALSE(ConnectorBridgeReply::unwrap(result({blob("aGk="), blob(bad)})).file) << bad;
    EXPECT_FALSE(ConnectorBridgeReply::unwrap(result({text("{}")})).file);
}

} // namespace
