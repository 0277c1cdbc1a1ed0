#pragma once

#include "deepsearch/ConnectorBridgeFailure.h"
#include "deepsearch/ConnectorBridgeReply.h"
#include "platform/Json.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>

class Scheduler;

// The client of the connectors bridge: a child process, named by the user's agent configuration,
// that speaks the Model Context Protocol (one JSON-RPC message per line) on its standard input
// and output. The bridge is started on the first request, greeted with the protocol's handshake
// and stopped after two minutes without work; requests made before the handshake is answered are
// held and written after it. Answers are matched to calls by id, so calls may overlap and be
// answered in any order. Every field lives on one executor (the serial queue
// "com.pelm.corvane.connectors"); callers await from their own threads.
class ConnectorBridge {
public:
    using Reply = ConnectorBridgeReply;
    using Failure = ConnectorBridgeFailure;
    // Runs a job on the client's executor, one at a time, in order.
    using Executor = std::function<void(std::function<void()>)>;

    struct Timings {
        std::chrono::milliseconds exitGrace{200};   // output drains before calls are ended
        std::chrono::milliseconds retryPause{1200}; // before the second attempt
        std::chrono::milliseconds idleStop{120000};
    };

    // The process-wide client for the user's home folder.
    static ConnectorBridge& shared();

    // Starts nothing. The executor and the scheduler default to the connectors queue and the
    // main thread's timers.
    explicit ConnectorBridge(const QString& home);
    ConnectorBridge(const QString& home, Executor executor, Scheduler& scheduler);
    ConnectorBridge(const QString& home, Executor executor, Scheduler& scheduler, Timings timings);
    // Calls still waiting end with `unavailable`; a running bridge is terminated.
    ~ConnectorBridge();
    ConnectorBridge(const ConnectorBridge&) = delete;
    ConnectorBridge& operator=(const ConnectorBridge&) = delete;

    // Whether the agent configuration names a bridge; reads the files on every call, on any
    // thread.
    bool isSetUp() const;

    // Starts the bridge ahead of the first request (when configured) and arms the idle stop.
    // Returns at once.
    void prepare();

    // Calls `tool` of the connected `service` ("slack") with JSON arguments. A call that could
    // not reach the bridge is made once more after a short pause when `again` is set. An answer
    // longer than `replyCap` bytes fails with tooLarge and is dropped as it arrives. Throws a
    // ConnectorBridgeFailure.
    QCoro::Task<Reply> call(QString service, QString tool, Json arguments = Json::object(),
                            double timeoutSeconds = 45, bool again = true,
                            std::optional<qsizetype> replyCap = std::nullopt);

    // The exact first line written to a started bridge.
    static const QByteArray initializeRequest;
    static const QByteArray initializedNotification;

private:
    struct State;
    struct Request;
    QCoro::Task<QByteArray> rpc(QByteArray method, std::optional<QByteArray> params,
                                double timeoutSeconds, QString label,
                                std::optional<qsizetype> replyCap);
    QCoro::Task<void> pause(std::chrono::milliseconds delay);

    std::shared_ptr<State> state_;
};
