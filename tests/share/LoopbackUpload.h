#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// An upload address on 127.0.0.1 for the tests: keeps each request it gets and answers with the
// chosen status.
class LoopbackUpload : public QObject {
public:
    struct Request {
        QString method;
        QString path;
        QMap<QString, QString> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackUpload(int answer = 200);
    QUrl url(const QString& path = QStringLiteral("/upload/F1")) const;

    int status;
    QList<Request> requests;

private:
    QTcpServer server_;
};
