/*
 * Talks to one child process over JSON-RPC, a line per message on its stdin and stdout, and gives
 * callers coroutines that return an answer or throw ConnectorBridgeFailure. call() builds the
 * parameters, rpc() suspends in a Request, and State writes the line and matches the answer to its
 * caller by id. State has no lock: its jobs run on a serial executor, and callbacks from the
 * child, the timers and the callers hop there through later(). The child starts on demand, must
 * answer the handshake before requests go out, and is stopped after an idle time.
 */
#include "deepsearch/ConnectorBridge.h"

#include "deepsearch/AgentDeepSearch.h"
#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "platform/SchedulerSleep.h"
#include "platform/SerialQueue.h"
#include "platform/ThreadHop.h"

#include <QDir>
#include <coroutine>
#include <map>
#include <variant>
#include <vector>

// Uses id 0, which received() takes as the end of the handshake. Calls count from 1, so they never
// collide with it.
const QByteArray ConnectorBridge::initializeRequest =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"corvane-mac","version":"1"}}})";
const QByteArray ConnectorBridge::initializedNotification =
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})";

namespace {

using Outcome = std::variant<QByteArray, ConnectorBridgeFailure>;
using Completion = std::function<void(Outcome)>;

// The view borrows the bytes, so the array must outlive the parse that reads it.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// "slack" gives "Slack": each word's first letter upper case, the rest lower case.
QString capitalised(const QString& service) {
    QString out = service.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        // Only white space starts a new word: "google-drive" gives "Google-drive", and "3d tools"
        // gives "3d Tools".
        start = c.isSpace();
    }
    return out;
}

// A missing id, an id that is not a number and a number toInteger() rejects all give none, so
// callers need only one check.
std::optional<qint64> numericID(const Json& line) {
    const Json* id = line.find("id");
    if (!id || !id->isNumber())
        return std::nullopt;
    try {
        return id->toInteger();
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

// Everything below is touched only on the executor.
struct ConnectorBridge::State : std::enable_shared_from_this<State> {
    struct Waiting {
        Completion done;
        quint64 launch = 0; // the bridge the request went to
        // Largest answer in bytes, measured on the whole JSON line and not just its result; none
        // means no cap.
        std::optional<qsizetype> replyCap;
    };

    QString home;
    Executor post;
    Scheduler& scheduler;
    Timings timings;

    // Stays set for exitGrace after the run has returned, so lines still queued from it are
    // accepted; start() therefore checks `running` too.
    std::shared_ptr<ChildProcess> process;
    quint64 launches = 0; // identifies the current process
    bool running = false; // its run has not returned yet
    bool ready = false;
    // Requests made before the handshake was answered, in the order they will be written.
    std::vector<QByteArray> held;
    std::map<qint64, Waiting> waiting;
    // Never reset when a new process starts, so a late answer or an old timer cannot hit a newer
    // call.
    qint64 last = 0;
    // Raised by each request and each rest(); an idle timer acts only if the value is still the
    // one it noted.
    quint64 activity = 0;

    State(QString home, Executor post, Scheduler& scheduler, Timings timings)
        : home(std::move(home)), post(std::move(post)), scheduler(scheduler), timings(timings) {}

    // Ends the calls still waiting, so that their completions run even though the client is going
    // away.
    ~State() {
        if (process)
            process->cancel();
        endAll([](quint64) { return true; });
    }

    // Hands a job to the executor for as long as the client exists.
    void later(std::function<void(State&)> job) {
        post([weak = weak_from_this(), job = std::move(job)] {
            if (auto self = weak.lock())
                job(*self);
        });
    }

    // Two hops: the scheduler fires wherever it runs, then later() moves the job to the executor,
    // where the state may be touched.
    void after(std::chrono::milliseconds delay, std::function<void(State&)> job) {
        scheduler.after(delay, [weak = weak_from_this(), job = std::move(job)]() mutable {
            if (auto self = weak.lock())
                self->later(std::move(job));
        });
    }

    // True when a process is running or has just been launched, false when the configuration is
    // absent or not usable. The configuration is read anew for each launch, so a change takes
    // effect with the next process.
    bool start() {
        if (process && running)
            return true;
        const auto configuration = AgentDeepSearch::connectorsBridge(home);
        if (!configuration)
            return false;
        Json parsed;
        try {
            parsed = Json::parse(configuration->toStdString());
        } catch (const JsonError&) {
            return false;
        }
        const Json* command = parsed.find("command");
        const Json* args = parsed.find("args");
        if (!command || !command->isString() || !args || !args->isArray())
            return false;
        ChildProcess::Spec spec;
        spec.program = command->toQString();
        for (const Json& arg : args->toArray()) {
            if (!arg.isString())
                return false;
            spec.arguments << arg.toQString();
        }
        spec.workingDirectory = QDir::tempPath();
        spec.input = ChildProcess::Input::Pipe;
        spec.discardStderr = true;
        spec.keepOutput = false;
        // Raised before the callbacks are made: each carries its own number, by which output of an
        // earlier process is told apart.
        const quint64 launch = ++launches;
        // The child's callbacks hold the state weakly. A strong reference would form a cycle, as
        // the state owns the child.
        std::weak_ptr<State> weak = weak_from_this();
        spec.onStdoutLine = [weak, launch](const QByteArray& line) {
            if (auto self = weak.lock())
                self->later([line, launch](State& state) { state.received(line, launch); });
        };
        spec.onLongLine = [weak, launch] {
            if (auto self = weak.lock())
                self->later([launch](State& state) { state.tooLong(launch); });
        };
        auto child = std::make_shared<ChildProcess>(std::move(spec));
        // run() blocks until the process ends, so it must not occupy the executor. The job's own
        // reference keeps the child alive until then, even if the state has let go of it.
        Blocking::post([child, weak, launch] {
            child->run();
            if (auto self = weak.lock())
                self->later([launch](State& state) { state.exited(launch); });
        });
        process = child;
        running = true;
        ready = false;
        // Requests held for an earlier process are dropped, not passed on; their callers are ended
        // by exitHandled() of that launch.
        held.clear();
        write(initializeRequest);
        return true;
    }

    void write(const QByteArray& line) {
        if (process)
            process->write(line + '\n');
    }

    void send(const QByteArray& line) {
        if (ready)
            write(line);
        else
            held.push_back(line);
    }

    void received(const QByteArray& bytes, quint64 launch) {
        if (!process || launch != launches)
            return;
        Json line;
        try {
            line = Json::parse(view(bytes));
        } catch (const JsonError&) {
            return;
        }
        if (!line.isObject())
            return;
        const auto id = numericID(line);
        // A line with a method is the bridge's own request or notification, never an answer:
        // its id is counted by the bridge, not by this client.
        if (const Json* method = line.find("method"); method && method->isString()) {
            // A notification has no id and gets no reply.
            if (id)
                answer(*id, method->toString() == "ping");
            return;
        }
        if (!id)
            return;
        if (*id == 0) {
            // Set before the held requests go out, and the notification is written first: the
            // protocol wants it ahead of ordinary requests.
            ready = true;
            write(initializedNotification);
            for (const QByteArray& request : held)
                write(request);
            held.clear();
            return;
        }
        auto found = waiting.find(*id);
        // The call has already timed out or been ended, so its answer is dropped.
        if (found == waiting.end())
            return;
        // The entry leaves the map and the line limit is adjusted before the completion runs, so
        // the completion meets a consistent state.
        Completion done = std::move(found->second.done);
        const std::optional<qsizetype> cap = found->second.replyCap;
        waiting.erase(found);
        limitLines();
        const Json* error = line.find("error");
        const Json* message = error && error->isObject() ? error->find("message") : nullptr;
        // With caps of 100 and 500 the line limit is 500, so a line of 300 for the first call gets
        // through and is refused here.
        if (cap && bytes.size() > *cap) // the limit was lifted for an uncapped call meanwhile
            done(ConnectorBridgeFailure::tooLarge());
        else if (message && message->isString())
            done(QString::fromStdString(message->toString()).startsWith("unknown tool")
                     ? ConnectorBridgeFailure::notConnected()
                     : ConnectorBridgeFailure::unavailable());
        else
            done(bytes);
        if (waiting.empty())
            rest();
    }

    // The longest line the waiting calls accept: the largest of their caps, none while one of
    // them has no cap.
    void limitLines() {
        // Must follow each change to `waiting`. Caps of 100 and 500 give 500; adding an uncapped
        // call gives none, as does an empty map.
        if (!process)
            return;
        std::optional<qsizetype> limit;
        for (const auto& [id, call] : waiting) {
            if (!call.replyCap) {
                limit.reset();
                break;
            }
            limit = std::max(limit.value_or(0), *call.replyCap);
        }
        process->setLineLimit(limit);
    }

    // A line passed every waiting call's cap; its id comes after its bulk, so which call it
    // answers is unknown. A lone call is told it is too large; several are each ended as
    // unreachable, so that each is made once more and the large one fails alone.
    void tooLong(quint64 launch) {
        std::vector<qint64> capped;
        for (const auto& [id, call] : waiting)
            if (call.launch == launch && call.replyCap)
                capped.push_back(id);
        // The report was queued, so the capped calls may have ended in the meantime.
        if (capped.empty())
            return;
        // With an uncapped call also waiting, the long line may have been its answer, so even a
        // single capped call is not told that it was too large.
        const ConnectorBridgeFailure failure = capped.size() == 1 && waiting.size() == 1
                                                   ? ConnectorBridgeFailure::tooLarge()
                                                   : ConnectorBridgeFailure::unavailable();
        std::vector<Completion> ended;
        for (qint64 id : capped) {
            ended.push_back(std::move(waiting[id].done));
            waiting.erase(id);
        }
        limitLines();
        for (auto& done : ended)
            done(failure);
        if (waiting.empty())
            rest();
    }

    // The answer to a request of the bridge: an empty result for a ping, else "not found".
    void answer(qint64 id, bool ping) {
        Json reply = Json::object({{"jsonrpc", "2.0"}, {"id", Json(static_cast<long long>(id))}});
        if (ping)
            reply["result"] = Json::object();
        else
            reply["error"] = Json::object({{"code", -32601}, {"message", "Method not found"}});
        write(QByteArray::fromStdString(reply.write()));
    }

    // The process's run returned: its output has been read to the end.
    void exited(quint64 launch) {
        if (launch == launches)
            running = false;
        after(timings.exitGrace, [launch](State& state) { state.exitHandled(launch); });
    }

    void exitHandled(quint64 launch) {
        // If start() has launched a new process during the grace, `process` is that one and must
        // be kept.
        if (launch == launches) {
            process.reset();
        }
        // Calls sent to this bridge can no longer be answered, also when a new one runs.
        endAll([launch](quint64 sentTo) { return sentTo == launch; });
    }

    void endAll(const std::function<bool(quint64)>& which) {
        // Completions are collected first and run after the loop, so none can change the map while
        // it is being walked.
        std::vector<Completion> ended;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (which(it->second.launch)) {
                ended.push_back(std::move(it->second.done));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        limitLines();
        for (auto& done : ended)
            done(ConnectorBridgeFailure::unavailable());
    }

    // Starts the idle countdown. If it notes 4 and a request then raises the activity to 5, the
    // timer finds 5 and leaves the process alone.
    void rest() {
        const quint64 mark = ++activity;
        after(timings.idleStop, [mark](State& state) {
            if (state.activity == mark && state.waiting.empty() && state.process)
                state.process->cancel();
        });
    }

    void request(const QByteArray& method, const std::optional<QByteArray>& params,
                 double timeoutSeconds, const QString& label, std::optional<qsizetype> replyCap,
                 Completion done) {
        if (!start()) {
            // start() gives no reason, so the configuration is looked up again: present means it
            // could not be used, absent means nothing is set up.
            done(AgentDeepSearch::connectorsBridge(home) ? ConnectorBridgeFailure::unavailable()
                                                         : ConnectorBridgeFailure::notSetUp());
            return;
        }
        const qint64 id = ++last;
        waiting[id] = Waiting{std::move(done), launches, replyCap};
        limitLines(); // before the request is written, so that its answer finds it
        // The method and the parameters are inserted as they are, so the method must need no
        // escaping and the parameters must be valid JSON text.
        QByteArray line =
            R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":")" + method + '"';
        if (params)
            line += R"(,"params":)" + *params;
        line += '}';
        send(line);
        ++activity;
        // 1.5 s gives 1500 ms. The time runs from here, so waiting for the handshake counts
        // towards it.
        const auto timeout = std::chrono::milliseconds(static_cast<qint64>(timeoutSeconds * 1000));
        // The timer is not cancelled when an answer comes; it then finds no entry under its id and
        // does nothing.
        after(timeout, [id, label](State& state) {
            auto found = state.waiting.find(id);
            if (found == state.waiting.end())
                return;
            Completion late = std::move(found->second.done);
            state.waiting.erase(found);
            state.limitLines();
            late(ConnectorBridgeFailure(label + " took too long to answer."));
        });
    }
};

// One request, suspended until its completion runs on the executor; resumed on its own thread.
struct ConnectorBridge::Request {
    // Keeps the state alive while the request is suspended, even if the client is destroyed.
    std::shared_ptr<State> state;
    QByteArray method;
    std::optional<QByteArray> params;
    double timeoutSeconds;
    QString label;
    std::optional<qsizetype> replyCap;
    std::optional<Outcome> outcome;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Taken here, on the caller's thread, because the completion runs on the executor.
        const ThreadHop::Origin origin = ThreadHop::Origin::current();
        // Capturing `this` works because the request lives in the frame of rpc(), which stays
        // suspended until the completion resumes it.
        state->later([this, handle, origin](State& state) {
            state.request(method, params, timeoutSeconds, label, replyCap,
                          [this, handle, origin](Outcome result) {
                              outcome = std::move(result);
                              // Must come last: once resumed, the coroutine may run on and destroy
                              // this request.
                              origin.resume(handle);
                          });
        });
    }
    QByteArray await_resume() {
        if (!outcome)
            throw ConnectorBridgeFailure::unavailable();
        if (auto* failure = std::get_if<ConnectorBridgeFailure>(&*outcome))
            throw *failure;
        return std::get<QByteArray>(*outcome);
    }
};

ConnectorBridge& ConnectorBridge::shared() {
    // Allocated and never deleted, so no destructor runs at exit while other threads may still use
    // the client.
    static ConnectorBridge* client = new ConnectorBridge(QDir::homePath());
    return *client;
}

ConnectorBridge::ConnectorBridge(const QString& home)
    : ConnectorBridge(
          home,
          [](std::function<void()> job) {
              // The executor must run jobs one at a time and in order; a named serial queue does
              // both.
              SerialQueue::named(QStringLiteral("connectors")).post(std::move(job));
          },
          Scheduler::mainThread()) {}

ConnectorBridge::ConnectorBridge(const QString& home, Executor executor, Scheduler& scheduler)
    : ConnectorBridge(home, std::move(executor), scheduler, Timings()) {}

ConnectorBridge::ConnectorBridge(const QString& home, Executor executor, Scheduler& scheduler,
                                 Timings timings)
    : state_(std::make_shared<State>(home, std::move(executor), scheduler, timings)) {}

ConnectorBridge::~ConnectorBridge() = default;

// Tells only that a configuration exists; start() may still reject its contents.
bool ConnectorBridge::isSetUp() const {
    return AgentDeepSearch::connectorsBridge(state_->home).has_value();
}

// Launches the process ahead of the first call, so that the handshake is under way. rest() makes
// sure it is stopped again if no call follows.
void ConnectorBridge::prepare() {
    state_->later([](State& state) {
        if (state.start())
            state.rest();
    });
}

// The parameters are taken by value because the coroutine outlives the caller's expression;
// references could dangle once it is suspended.
QCoro::Task<QByteArray> ConnectorBridge::rpc(QByteArray method, std::optional<QByteArray> params,
                                             double timeoutSeconds, QString label,
                                             std::optional<qsizetype> replyCap) {
    Request request{state_,           std::move(method), std::move(params), timeoutSeconds,
                    std::move(label), replyCap,          std::nullopt};
    co_return co_await request;
}

QCoro::Task<void> ConnectorBridge::pause(std::chrono::milliseconds delay) {
    auto wait = state_->scheduler.sleep(delay);
    co_await std::move(wait);
}

QCoro::Task<ConnectorBridge::Reply> ConnectorBridge::call(QString service, QString tool,
                                                          Json arguments, double timeoutSeconds,
                                                          bool again,
                                                          std::optional<qsizetype> replyCap) {
    std::optional<QByteArray> params;
    try {
        Json::WriteOptions compact;
        compact.escapeSlash = false;
        // The service is the outer tool and the real tool is nested in its arguments: "slack" with
        // tool "search" gives {"name":"slack","arguments":{"tool":"search","arguments":{...}}}.
        params = QByteArray::fromStdString(
            Json::object({{"name", Json(service)},
                          {"arguments", Json::object({{"tool", Json(tool)},
                                                      {"arguments", std::move(arguments)}})}})
                .write(compact));
    } catch (const JsonError&) {
        throw ConnectorBridgeFailure::unavailable();
    }
    const QString label = capitalised(service);
    QByteArray answer;
    // C++ allows no co_await inside a catch block, so the handler only notes the retry and the
    // waiting is done after it.
    bool retry = false;
    try {
        auto first = rpc("tools/call", params, timeoutSeconds, label, replyCap);
        answer = co_await first;
    } catch (const ConnectorBridgeFailure& failure) {
        // Only an unavailable bridge is worth a second try, and only if the caller allows it,
        // since the first request may already have had its effect.
        if (!(failure == ConnectorBridgeFailure::unavailable()) || !again)
            throw;
        retry = true;
    }
    if (retry) {
        auto wait = pause(state_->timings.retryPause);
        co_await wait;
        // Sent under a new id and with the full timeout again; a failure of this one goes straight
        // to the caller.
        auto second = rpc("tools/call", params, timeoutSeconds, label, replyCap);
        answer = co_await second;
    }
    // An answer that cannot be parsed or has no result object ends as unavailable, without another
    // try.
    try {
        const Json line = Json::parse(view(answer));
        const Json* result = line.find("result");
        if (result && result->isObject())
            co_return Reply::unwrap(*result);
    } catch (const JsonError&) {
    }
    throw ConnectorBridgeFailure::unavailable();
}
