/*
 * Provides the socket and HTTP plumbing the local servers share: opening a loopback listener,
 * reading one request and writing a reply. A caller accepts a connection itself, passes it to
 * read, answers with send or respond, and then closes it, as none of these functions close a
 * connection. Reading and writing block the calling thread.
 */
#include "LoopbackHttp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace LoopbackHttp {

namespace {

// The cast to unsigned char matters because tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// `port` goes both ways: the wanted port comes in and the bound one goes out. On failure it is
// left as it was.
int listen(int& port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Binding to the loopback address keeps the listener out of reach of other machines.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 16) != 0) {
        ::close(socket);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    // With port 0 the system chooses during bind, so the number has to be read back from the
    // socket.
    port = ntohs(address.sin_port);
    return socket;
}

std::optional<Request> read(int connection, std::size_t largest, bool* tooLarge) {
    if (tooLarge)
        *tooLarge = false;
    std::string received;
    std::size_t headerEnd = std::string::npos;
    char buffer[64 * 1024];
    // TCP may deliver the head in several pieces, so this receives until the blank line shows up;
    // the last piece can already hold the start of the body.
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0 || received.size() > largest)
            return std::nullopt;
        received.append(buffer, std::size_t(n));
    }
    Request request;
    const std::string head = received.substr(0, headerEnd);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    request.method = first.substr(0, first.find(' '));
    // In "POST /v1/responses HTTP/1.1" the method is 4 characters long, so the path starts at 5
    // and runs to the space at 18, 13 characters.
    const std::size_t pathStart = request.method.size() + 1;
    request.path = first.substr(pathStart, first.find(' ', pathStart) - pathStart);
    // `at` stands on the line break before a header, so the header's text starts at at + 2. The
    // last header has no break after it, which makes `next` npos and ends the loop.
    for (std::size_t at = lineEnd; at != std::string::npos && at < head.size();) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[lower(line.substr(0, colon))] = value;
        }
        at = next;
    }
    const auto length = request.headers.find("content-length");
    const std::size_t size =
        length == request.headers.end() ? 0 : std::strtoull(length->second.c_str(), nullptr, 10);
    // Refuses by the declared length, before the rest of the body is received.
    if (size > largest) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    request.body = received.substr(headerEnd + 4);
    while (request.body.size() < size) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return std::nullopt;
        request.body.append(buffer, std::size_t(n));
    }
    // Drops bytes beyond the declared length; without a Content-Length header the size is 0 and
    // the body ends up empty.
    request.body.resize(size);
    return request;
}

void send(int connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that
        // has hung up into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n =
            ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

void respond(int connection, int status, const std::string& reason, const std::string& contentType,
             const std::string& body) {
    // Content-Length counts the bytes of the body, not its characters.
    send(connection, "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " +
                         contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
}

} // namespace LoopbackHttp
