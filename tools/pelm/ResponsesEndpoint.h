#pragma once

#include <functional>
#include <string>

class StateStore;

// The gateway's "responses" API on 127.0.0.1, as the agent engine calls it: POST
// <base>/responses with a bearer key, answered as a stream of server-sent events by the demo
// model. Only keys made with `keys create` are accepted.
class ResponsesEndpoint {
public:
    explicit ResponsesEndpoint(StateStore& store) : store_(store) {}

    // Listens on the port (0: any free one); false when it cannot. The base URL then names it.
    bool listen(int port);
    std::string baseURL() const;

    // Answers connections until the process is ended.
    [[noreturn]] void serve();

private:
    void answer(int connection);
    bool authorized(const std::string& header);

    StateStore& store_;
    int socket_ = -1;
    int port_ = 0;
};
