/*
 * A small HTTP server on the loopback address that collects requests for tests and answers them
 * all with one chosen status. Bytes gather in a buffer per connection until a request is complete;
 * it is then stored, answered, and the connection closed.
 */
#include "LoopbackUpload.h"

#include <QTcpSocket>

LoopbackUpload::LoopbackUpload(int answer) : status(answer) {
    // No port is given, so the system picks a free one, which url() reads back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Lives as long as the connection and is freed when it disconnects.
            auto* buffer = new QByteArray;
            connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // The headers are not complete yet; the next readyRead continues with the same
                // buffer.
                if (end < 0)
                    return;
                Request request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = QString::fromLatin1(first.value(0));
                request.path = QString::fromLatin1(first.value(1));
                // Names are lower-cased so that lookups do not depend on the client's spelling.
                for (const QByteArray& line : lines.mid(1)) {
                    const qsizetype colon = line.indexOf(':');
                    if (colon > 0)
                        request.headers[QString::fromLatin1(line.left(colon)).toLower()] =
                            QString::fromLatin1(line.mid(colon + 1).trimmed());
                }
                const qsizetype length = request.headers.value("content-length").toLongLong();
                // With `end` at 100 and a length of 20, the body is complete at 124 bytes.
                if (buffer->size() - end - 4 < length)
                    return;
                request.body = buffer->mid(end + 4, length);
                requests << request;
                buffer->clear();
                socket->write("HTTP/1.1 " + QByteArray::number(status) +
                              " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                // Closes after the pending answer has been written.
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl LoopbackUpload::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}
