#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;

// An HTTP/1.1 server on 127.0.0.1 standing in for the hosted agent service (over TLS, with a
// certificate made for this run that the test trusts) or the flag service (plain). Each request
// is kept and answered by the handler; it runs on the thread that made it.
class LoopbackService : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // path and query, as sent
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray path() const {
            return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        }
        QByteArray query() const {
            return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1);
        }
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool drop = false; // close the connection without an answer
        bool held = false; // answered only at releaseHeld()
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackService(bool tls = true);
    ~LoopbackService() override;

    // "127.0.0.1:<port>", what a host setting takes.
    QString host() const;
    // The certificate file (PEM, owner-only) the test trusts.
    QString certificateFile() const { return certificateFile_; }

    Handler handler;
    // Sends the answers kept back so far.
    void releaseHeld();
    QList<Request> requests;
    QList<Request> requestsTo(const QByteArray& pathPrefix) const;

private:
    void serve(QObject* socket);
    void send(QObject* socket, const Response& response);
    QList<std::pair<QPointer<QObject>, Response>> held_;
    std::unique_ptr<QTcpServer> server_;
    QString certificateFile_;
};

// Points the two deployments at the service and trusts its certificate, in the test's user
// defaults.
void useLoopback(const LoopbackService& service);
