#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class QTcpServer;

// The sign-in pages a test serves on 127.0.0.1, over TLS (a fixture certificate; the test's web
// engine ignores certificate errors) or plain HTTP. Every host name under ".test" resolves to
// it, so one site plays the product, the maker, the identity provider and the access proxy, told
// apart by the Host header. Each request is recorded.
class SignInSite : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString host; // without the port
        QString path;
        QString query;
        QString cookie;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QString location; // for a redirect
    };
    using Route = std::function<Response(const Request&)>;

    explicit SignInSite(bool tls, QObject* parent = nullptr);
    ~SignInSite() override;

    int port() const;
    // "https://<host>:<port>" (or http).
    QString origin(const QString& host) const;

    // Answers "<host><path>" (the path without its query); anything else is a 404.
    void route(const QString& hostPath, Route route);
    void page(const QString& hostPath, const QByteArray& html);
    void redirect(const QString& hostPath, std::function<QString(const Request&)> location);

    // A company's whole single-sign-on walk: the product's start, the maker's e-mail page and its
    // single-sign-on button, the identity provider's FastPass button and its check, back to the
    // maker, and the product's consent page whose allow button goes to the CLI's callback (the
    // "redirect_uri" of the authorize link) with the link's code.
    void addSingleSignOnFlow();
    static QByteArray body(const QByteArray& inner);

    const std::vector<Request>& requests() const { return requests_; }
    bool requested(const QString& host) const;

private:
    void serve(class QTcpSocket* socket);

    bool tls_;
    QTcpServer* server_;
    QMap<QString, Route> routes_;
    std::vector<Request> requests_;
    QString returnPath_;
};
