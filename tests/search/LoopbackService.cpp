/*
 * Accepts connections on a loopback port, reads requests from them and lets the handler decide the
 * answers. The constructor picks a plain or TLS server and connects it to serve(), which keeps the
 * request before calling the handler and then sends, holds or drops the answer. Held answers wait
 * for releaseHeld(). All of it runs through signals on the service's own thread, so nothing is
 * answered unless that thread's event loop turns.
 */
#include "LoopbackService.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

struct Identity {
    QByteArray certificate;
    QByteArray key;
};

// One self-signed certificate for 127.0.0.1 per test program.
const Identity& identity() {
    // Built on first use and kept for the life of the process, so openssl runs once and each TLS
    // service presents the same certificate. If openssl fails, both fields can stay empty, and the
    // constructor's check reports that.
    static const Identity made = [] {
        const QString folder = QDir::tempPath() + "/vistrel-cert-" + QString::number(getpid());
        QDir().mkpath(folder);
        QProcess openssl;
        // The address has to stand in the subject alternative name for a client's host check, and
        // CA:TRUE lets the certificate act as its own trust root.
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem",
                       "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-addext",
                       "basicConstraints=critical,CA:TRUE"});
        openssl.waitForFinished(30000);
        Identity id;
        QFile certificate(folder + "/cert.pem"), key(folder + "/key.pem");
        if (certificate.open(QIODevice::ReadOnly))
            id.certificate = certificate.readAll();
        if (key.open(QIODevice::ReadOnly))
            id.key = key.readAll();
        QDir(folder).removeRecursively();
        return id;
    }();
    return made;
}

} // namespace

LoopbackService::LoopbackService(bool tls) {
    // serve() calls the handler unchecked and an empty std::function would throw, so there is an
    // answer from the start.
    handler = [](const Request&) {
        return Response{404, {}, {}, false};
    };
    if (tls) {
        const Identity& id = identity();
        EXPECT_FALSE(id.certificate.isEmpty()) << "openssl made no certificate";
        auto* server = new QSslServer;
        QSslConfiguration config;
        config.setLocalCertificate(QSslCertificate(id.certificate));
        config.setPrivateKey(QSslKey(id.key, QSsl::Ec));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        server_.reset(server);
        certificateFile_ = TestEnvironment::home() + "/vistrel-trust.pem";
        QFile file(certificateFile_);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(id.certificate);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

LoopbackService::~LoopbackService() = default;

QString LoopbackService::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_->serverPort());
}

QList<LoopbackService::Request> LoopbackService::requestsTo(const QByteArray& pathPrefix) const {
    QList<Request> out;
    for (const Request& r : requests)
        if (r.path().startsWith(pathPrefix))
            out << r;
    return out;
}

void LoopbackService::serve(QObject* connection) {
    auto* socket = static_cast<QTcpSocket*>(connection);
    // A request may arrive in several pieces; the buffer outlives each call of the lambda and goes
    // when the connection to the socket does.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return, which trimmed() takes off. "GET
        // /sessions?limit=2 HTTP/1.1" gives method "GET" and target "/sessions?limit=2"; value()
        // yields empty text for missing parts.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers[line.left(colon).trimmed().toLower()] =
                    line.mid(colon + 1).trimmed();
        }
        buffer->clear();
        // Kept before the handler runs, so a handler that counts requests finds the current one
        // included.
        requests << request;
        const Response response = handler(request);
        if (response.drop) {
            socket->abort();
            return;
        }
        if (response.held) {
            held_.append({socket, response});
            return;
        }
        send(socket, response);
    });
}

void LoopbackService::releaseHeld() {
    // The list is emptied first, so each answer goes out once. A client that has hung up leaves a
    // null pointer after its socket's deletion and is skipped.
    const auto held = std::exchange(held_, {});
    for (const auto& [socket, response] : held)
        if (socket)
            send(socket, response);
}

void LoopbackService::send(QObject* connection, const Response& response) {
    auto* socket = static_cast<QTcpSocket*>(connection);
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Type: application/json\r\nContent-Length: " +
                QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + response.body);
        // Closes only after the written bytes have gone out, unlike the abort() used for a dropped
        // answer.
        socket->disconnectFromHost();
    }
}

void useLoopback(const LoopbackService& service) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setString("VistrelSettings/currentHost", service.host());
    defaults.setString("VistrelSettings/legacyHost", service.host());
    defaults.setString("VistrelSettings/certificates", service.certificateFile());
}
