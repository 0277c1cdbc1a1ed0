#pragma once

#include <map>
#include <optional>
#include <string>

// The stand-in's small HTTP/1.1 servers on 127.0.0.1: one request per connection, answered and
// closed.
namespace LoopbackHttp {

struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;                           // Content-Length bytes
};

// A socket listening on 127.0.0.1 (port 0: any free one); -1 when it cannot. `port` is set to
// the port it listens on.
int listen(int& port);

// Reads one request; none when the peer hung up early or it is larger than `largest`
// (`tooLarge` then tells which).
std::optional<Request> read(int connection, std::size_t largest, bool* tooLarge = nullptr);

void send(int connection, const std::string& bytes);
// A whole response with a body, then the connection is done.
void respond(int connection, int status, const std::string& reason, const std::string& contentType,
             const std::string& body);

} // namespace LoopbackHttp
