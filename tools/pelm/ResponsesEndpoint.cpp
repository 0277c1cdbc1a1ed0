/*
 * Serves a model endpoint over loopback HTTP that answers in the event-stream form of the
 * Responses API. Each accepted connection gets its own thread, which reads one request, checks
 * path, key and JSON in that order, and then sends the demo model's reply as a series of events.
 * The listener must be open before the base URL is used or serving starts. Keys and sign-in state
 * come from the shared store, which the command handlers also change.
 */
#include "ResponsesEndpoint.h"

#include "Commands.h"
#include "DemoModel.h"
#include "LoopbackHttp.h"
#include "StateStore.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// 16 << 20 is 16,777,216 bytes, or 16 MiB.
constexpr std::size_t largestRequest = 16 << 20;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Sends an error as a JSON object with a message and a type, the shape used for every refusal
// here.
void plain(int connection, int status, const std::string& reason, const std::string& message) {
    LoopbackHttp::respond(
        connection, status, reason, "application/json",
        Json::object(
            {{"error", Json::object({{"message", message}, {"type", "invalid_request_error"}})}})
            .write());
}

// The event line repeats the data's own "type", so `data` must have one. The blank line at the end
// is what closes an event in a server-sent stream.
std::string event(const Json& data) {
    return "event: " + data.find("type")->toString() + "\ndata: " + data.write() + "\n\n";
}

// The reply as the events of one streamed response.
std::string stream(const DemoModel::Reply& reply, const std::string& id) {
    // The item events and the closing event carry ids built from the same `id`: for "resp_3" a
    // tool call is "fc_resp_3" with call id "call_resp_3", and a message is "msg_resp_3".
    std::string out =
        event(Json::object({{"type", "response.created"},
                            {"response", Json::object({{"id", id}, {"status", "in_progress"}})}}));
    // A reply is either a tool call or a text; when a tool is named, the reply's text is not sent.
    if (!reply.tool.empty()) {
        // The arguments travel as a string that holds JSON, not as a nested object, so they are
        // written out once and used in both later events.
        const std::string arguments = reply.arguments.write();
        Json item = Json::object({{"type", "function_call"},
                                  {"id", "fc_" + id},
                                  {"call_id", "call_" + id},
                                  {"name", reply.tool},
                                  {"arguments", ""},
                                  {"status", "in_progress"}});
        out += event(Json::object(
            {{"type", "response.output_item.added"}, {"output_index", 0}, {"item", item}}));
        out += event(Json::object({{"type", "response.function_call_arguments.done"},
                                   {"output_index", 0},
                                   {"item_id", "fc_" + id},
                                   {"arguments", arguments}}));
        // The item is added with empty arguments and finished with full ones. Changing it here
        // doesn't affect the earlier event, which is already text in `out`.
        item["arguments"] = arguments;
        item["status"] = "completed";
        out += event(Json::object(
            {{"type", "response.output_item.done"}, {"output_index", 0}, {"item", item}}));
    } else {
        const Json empty =
            Json::object({{"type", "output_text"}, {"text", ""}, {"annotations", Json::array()}});
        Json item = Json::object({{"type", "message"},
                                  {"id", "msg_" + id},
                                  {"role", "assistant"},
                                  {"status", "in_progress"},
                                  {"content", Json::array()}});
        out += event(Json::object(
            {{"type", "response.output_item.added"}, {"output_index", 0}, {"item", item}}));
        out += event(Json::object({{"type", "response.content_part.added"},
                                   {"output_index", 0},
                                   {"item_id", "msg_" + id},
                                   {"content_index", 0},
                                   {"part", empty}}));
        // The whole text goes out as a single delta, so a client that joins deltas ends up with
        // the same text as the finished item below.
        out += event(Json::object({{"type", "response.output_text.delta"},
                                   {"output_index", 0},
                                   {"item_id", "msg_" + id},
                                   {"content_index", 0},
                                   {"delta", reply.text}}));
        Json part = empty;
        part["text"] = reply.text;
        item["content"] = Json::array({part});
        item["status"] = "completed";
        out += event(Json::object(
            {{"type", "response.output_item.done"}, {"output_index", 0}, {"item", item}}));
    }
    // The closing event comes after both kinds of reply. Its usage figures are fixed and don't
    // depend on the request; the total has to stay the sum of the other two, 120 + 24 = 144.
    out += event(Json::object(
        {{"type", "response.completed"},
         {"response", Json::object({{"id", id},
                                    {"status", "completed"},
                                    {"usage", Json::object({{"input_tokens", 120},
                                                            {"output_tokens", 24},
                                                            {"total_tokens", 144}})}})}}));
    return out;
}

} // namespace

bool ResponsesEndpoint::listen(int port) {
    port_ = port;
    // Passes the member itself, so that a request for port 0 leaves the chosen port in port_ for
    // baseURL().
    socket_ = LoopbackHttp::listen(port_);
    return socket_ >= 0;
}

std::string ResponsesEndpoint::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1";
}

// The loop has no exit of its own; it runs until the process ends.
void ResponsesEndpoint::serve() {
    for (;;) {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // The thread is detached and uses `this`, so the endpoint has to outlive every connection.
        // `connection` is captured by value because the loop's variable is gone by the next round,
        // and the thread closes it after whichever path answer() took.
        std::thread([this, connection] {
            answer(connection);
            ::close(connection);
        }).detach();
    }
}

bool ResponsesEndpoint::authorized(const std::string& header) {
    const std::string scheme = "bearer ";
    // The scheme is matched without regard to case, while the key after it keeps its case. A
    // missing header arrives as an empty string and fails here.
    if (lower(header.substr(0, scheme.size())) != scheme)
        return false;
    // The state holds a digest of each secret, so the presented key is hashed the same way before
    // it is compared.
    const std::string digest = Commands::secretDigest(header.substr(scheme.size()));
    // Read again for each request, so that keys locked or added while the server runs are taken
    // into account.
    const Json state = store_.read();
    for (const Json& key : state.find("keys")->toArray())
        if (Commands::text(key, "secret_sha256") == digest && !Commands::boolean(key, "locked"))
            return Commands::signedIn(state);
    return false;
}

void ResponsesEndpoint::answer(int connection) {
    bool tooLarge = false;
    const auto request = LoopbackHttp::read(connection, largestRequest, &tooLarge);
    if (tooLarge)
        return plain(connection, 413, "Payload Too Large", "The request is too large.");
    // No complete request came, so there is nothing to reply to and the caller just closes the
    // connection.
    if (!request)
        return;
    const std::string& method = request->method;
    const std::string& path = request->path;
    const auto header = request->headers.find("authorization");
    const std::string authorization = header == request->headers.end() ? "" : header->second;
    // Accepts any path that ends in "/responses", which is 10 characters, such as "/v1/responses".
    // The size test comes first because size() - 10 would wrap around for a shorter path.
    if (method != "POST" || path.size() < 10 ||
        path.compare(path.size() - 10, 10, "/responses") != 0)
        return plain(connection, 404, "Not Found", "No such endpoint.");
    // Comes before the body is parsed, so a caller without a valid key gets a 401 even when its
    // JSON is broken.
    if (!authorized(authorization))
        return plain(connection, 401, "Unauthorized", "Incorrect API key provided.");
    Json parsedRequest;
    try {
        parsedRequest = Json::parse(request->body);
    } catch (const JsonError&) {
        return plain(connection, 400, "Bad Request", "The body is not JSON.");
    }
    // Shared by all connection threads, hence atomic; the first reply gets "resp_1", and the count
    // starts over with each process.
    static std::atomic<int> responses{0};
    const std::string id = "resp_" + std::to_string(++responses);
    // Sent without a Content-Length, so the client knows the stream is over when the connection
    // closes.
    LoopbackHttp::send(
        connection,
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
        "Connection: close\r\n\r\n" +
            stream(DemoModel::answer(parsedRequest), id));
}
