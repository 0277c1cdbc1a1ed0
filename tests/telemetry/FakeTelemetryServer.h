#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
class QTcpServer;

// An HTTP/1.1 server on 127.0.0.1 standing in for the flag, log-intake and analytics services.
// It runs on a thread of its own, so a test may block its main thread (shutdown) while requests
// arrive. Each route answers from its script of responses, then from its default.
class FakeTelemetryServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        std::map<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        bool hang = false; // never answer
        bool held = false; // answer at releaseHeld()
    };

    static constexpr const char* flagRoute = "/sdk/evalx/";
    static constexpr const char* logsRoute = "/api/v2/logs";
    static constexpr const char* batchRoute = "/v1/batch";

    FakeTelemetryServer();
    ~FakeTelemetryServer();

    QString origin() const; // http://127.0.0.1:<port>

    // Answers for requests whose path starts with the route.
    void setDefault(const QByteArray& route, Response response);
    void script(const QByteArray& route, Response response);

    // Sends the answers kept back by `held` responses.
    void releaseHeld();

    std::vector<Request> requests(const QByteArray& route = {}) const;
    std::size_t count(const QByteArray& route) const { return requests(route).size(); }

private:
    class Worker;
    Response answer(const QByteArray& path);
    void recordRequest(Request request);

    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<QByteArray, std::deque<Response>> scripts_;
    std::map<QByteArray, Response> defaults_;
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
    quint16 port_ = 0;
};
