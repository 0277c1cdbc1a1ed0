#include "ResponsesEndpoint.h"

#include "Commands.h"
#include "DemoModel.h"
#include "StateStore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t largestRequest = 16 << 20;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void send(int connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

void plain(int connection, int status, const std::string& reason, const std::string& message) {
    const std::string body =
        Json::object(
            {{"error", Json::object({{"message", message}, {"type", "invalid_request_error"}})}})
            .write();
    send(connection, "HTTP/1.1 " + std::to_string(status) + " " + reason +
                         "\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

std::string event(const Json& data) {
    return "event: " + data.find("type")->toString() + "\ndata: " + data.write() + "\n\n";
}

// The reply as the events of one streamed response.
std::string stream(const DemoModel::Reply& reply, const std::string& id) {
    std::string out =
        event(Json::object({{"type", "response.created"},
                            {"response", Json::object({{"id", id}, {"status", "in_progress"}})}}));
    if (!reply.tool.empty()) {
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
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return false;
    const int yes = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 16) != 0)
        return false;
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

std::string ResponsesEndpoint::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1";
}

void ResponsesEndpoint::serve() {
    for (;;) {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::thread([this, connection] {
            answer(connection);
            ::close(connection);
        }).detach();
    }
}

bool ResponsesEndpoint::authorized(const std::string& header) {
    const std::string scheme = "bearer ";
    if (lower(header.substr(0, scheme.size())) != scheme)
        return false;
    const std::string digest = Commands::secretDigest(header.substr(scheme.size()));
    const Json state = store_.read();
    for (const Json& key : state.find("keys")->toArray())
        if (Commands::text(key, "secret_sha256") == digest && !Commands::boolean(key, "locked"))
            return Commands::signedIn(state);
    return false;
}

void ResponsesEndpoint::answer(int connection) {
    std::string request;
    std::size_t headerEnd = std::string::npos;
    char buffer[64 * 1024];
    while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0 || request.size() > largestRequest)
            return;
        request.append(buffer, std::size_t(n));
    }
    std::string method, path, authorization;
    std::size_t length = 0;
    {
        const std::string head = request.substr(0, headerEnd);
        const std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        method = first.substr(0, first.find(' '));
        path =
            first.substr(method.size() + 1, first.find(' ', method.size() + 1) - method.size() - 1);
        for (std::size_t at = lineEnd; at != std::string::npos && at < head.size();) {
            const std::size_t next = head.find("\r\n", at + 2);
            const std::string line =
                head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                const std::string name = lower(line.substr(0, colon));
                if (name == "content-length")
                    length = std::strtoull(value.c_str(), nullptr, 10);
                else if (name == "authorization")
                    authorization = value;
            }
            at = next;
        }
    }
    if (length > largestRequest)
        return plain(connection, 413, "Payload Too Large", "The request is too large.");
    std::string body = request.substr(headerEnd + 4);
    while (body.size() < length) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        body.append(buffer, std::size_t(n));
    }
    if (method != "POST" || path.size() < 10 ||
        path.compare(path.size() - 10, 10, "/responses") != 0)
        return plain(connection, 404, "Not Found", "No such endpoint.");
    if (!authorized(authorization))
        return plain(connection, 401, "Unauthorized", "Incorrect API key provided.");
    Json parsedRequest;
    try {
        parsedRequest = Json::parse(body.substr(0, length));
    } catch (const JsonError&) {
        return plain(connection, 400, "Bad Request", "The body is not JSON.");
    }
    static std::atomic<int> responses{0};
    const std::string id = "resp_" + std::to_string(++responses);
    send(connection,
         "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
         "Connection: close\r\n\r\n" +
             stream(DemoModel::answer(parsedRequest), id));
}
