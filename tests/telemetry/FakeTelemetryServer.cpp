/*
 * Answers HTTP requests on a loopback port from a thread of its own, so a test can block its
 * thread and still be served. The Worker owns the sockets and lives on that thread; it asks the
 * outer object for a response by path and records the request there. Scripts, defaults and
 * recorded requests are shared by both threads and guarded by one mutex, while the held
 * connections are touched by the worker's thread alone. Calls that need the sockets are therefore
 * posted to the worker.
 */
#include "FakeTelemetryServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>

class FakeTelemetryServer::Worker : public QObject {
public:
    explicit Worker(FakeTelemetryServer* owner) : owner_(owner) {}

    // Has to run on the worker's thread, since the server and its sockets belong to the thread
    // that creates them. Port 0 lets the system pick a free one, so servers running side by side
    // do not clash.
    quint16 listen() {
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost, 0);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                serve(socket);
        });
        return server_->serverPort();
    }

    void releaseHeld() {
        for (auto& [socket, response] : held_) {
            // The QPointer turns null once a client has gone and its socket is deleted; such an
            // entry is dropped unanswered.
            if (socket)
                send(socket, response);
        }
        held_.clear();
    }

private:
    static void send(QTcpSocket* socket, const Response& response) {
        socket->write("HTTP/1.1 " + QByteArray::number(response.status) +
                      " Status\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      response.body);
        // Closes only after the written bytes have gone out, so the response is not cut.
        socket->disconnectFromHost();
    }

    void serve(QTcpSocket* socket) {
        // The buffer is shared with the handler so that it outlives this call: a request may
        // arrive in several pieces, each with its own readyRead.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read may bring several requests, or only part of one. The loop takes whole
            // requests off the front and returns when the rest is incomplete, leaving it for the
            // next read.
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.path = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    // Names are stored in lower case, which header() relies on; trimming also
                    // takes off the carriage return that splitting at the newline leaves.
                    if (colon > 0)
                        request.headers[lines[i].left(colon).trimmed().toLower()] =
                            lines[i].mid(colon + 1).trimmed();
                }
                // Without the header the value is empty and reads as 0, so the request ends with
                // its blank line.
                const qsizetype length = request.header("content-length").toLongLong();
                // With the blank line found at 100 and a length of 20, 124 bytes are needed: the
                // head, the 4 separator bytes and the body.
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                // The path is used before the request is moved away. Recording comes before any
                // reply, so a client that has its answer is sure to find its request in
                // requests().
                const Response response = owner_->answer(request.path);
                owner_->recordRequest(std::move(request));
                // Nothing is written and the connection stays open, so the client waits; the
                // request is recorded and its scripted response used up all the same.
                if (response.hang)
                    continue;
                if (response.held) {
                    held_.emplace_back(socket, response);
                    continue;
                }
                send(socket, response);
            }
        });
    }

    FakeTelemetryServer* owner_;
    QTcpServer* server_ = nullptr;
    std::vector<std::pair<QPointer<QTcpSocket>, Response>> held_;
};

QByteArray FakeTelemetryServer::Request::header(const QByteArray& name) const {
    auto it = headers.find(name.toLower());
    return it == headers.end() ? QByteArray() : it->second;
}

FakeTelemetryServer::FakeTelemetryServer() {
    // The defaults are set before the thread starts, so they need no lock here.
    defaults_[flagRoute] = {200, R"({"corvane-app-telemetry":{"value":true}})"};
    defaults_[logsRoute] = {202, "{}"};
    defaults_[batchRoute] = {200, R"({"success":true})"};
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("fake-telemetry-server"));
    worker_ = new Worker(this);
    worker_->moveToThread(thread_);
    thread_->start();
    std::promise<quint16> port;
    QMetaObject::invokeMethod(
        worker_, [&] { port.set_value(worker_->listen()); }, Qt::QueuedConnection);
    // Blocks until the worker listens, so the port is valid as soon as the constructor returns.
    port_ = port.get_future().get();
}

FakeTelemetryServer::~FakeTelemetryServer() {
    // The worker is deleted on its own thread, along with the server it owns, and before that
    // thread's event loop is told to quit. The wait also keeps the object alive until no handler
    // can use `owner_` any more.
    QMetaObject::invokeMethod(
        worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

QString FakeTelemetryServer::origin() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeTelemetryServer::releaseHeld() {
    // Returns once each held response has been handed to its socket. Calling this from the
    // server's thread would deadlock, as it waits for that same thread.
    QMetaObject::invokeMethod(
        worker_, [this] { worker_->releaseHeld(); }, Qt::BlockingQueuedConnection);
}

void FakeTelemetryServer::setDefault(const QByteArray& route, Response response) {
    std::lock_guard lock(mutex_);
    defaults_[route] = std::move(response);
}

void FakeTelemetryServer::script(const QByteArray& route, Response response) {
    std::lock_guard lock(mutex_);
    // Responses scripted for one route queue up and are used once each, in the order given.
    scripts_[route].push_back(std::move(response));
}

std::vector<FakeTelemetryServer::Request>
FakeTelemetryServer::requests(const QByteArray& route) const {
    // The matches are copied under the lock, so the caller can read them while the server goes on
    // recording.
    std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    for (const Request& request : requests_) {
        if (request.path.startsWith(route))
            matching.push_back(request);
    }
    return matching;
}

FakeTelemetryServer::Response FakeTelemetryServer::answer(const QByteArray& path) {
    std::lock_guard lock(mutex_);
    // Scripts go before defaults. Routes match as prefixes, so a path with a query string still
    // finds its route. An emptied queue stays in the map and is passed over, which brings the
    // default back.
    for (auto& [route, queue] : scripts_) {
        if (path.startsWith(route) && !queue.empty()) {
            Response next = queue.front();
            queue.pop_front();
            return next;
        }
    }
    for (const auto& [route, response] : defaults_) {
        if (path.startsWith(route))
            return response;
    }
    return {404, "{}"};
}

void FakeTelemetryServer::recordRequest(Request request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}
