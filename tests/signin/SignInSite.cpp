#include "SignInSite.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrlQuery>

namespace {

QByteArray readFixture(const QString& name) {
    QFile file(TestEnvironment::fixture("signin/" + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

SignInSite::SignInSite(bool tls, QObject* parent) : QObject(parent), tls_(tls) {
    if (tls) {
        auto* server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(readFixture("site.crt")));
        configuration.setPrivateKey(QSslKey(readFixture("site.key"), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        server_ = server;
    } else {
        server_ = new QTcpServer(this);
    }
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("the sign-in site cannot listen");
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

SignInSite::~SignInSite() = default;

int SignInSite::port() const {
    return server_->serverPort();
}

QString SignInSite::origin(const QString& host) const {
    return QStringLiteral("%1://%2:%3").arg(tls_ ? "https" : "http", host).arg(port());
}

void SignInSite::route(const QString& hostPath, Route route) {
    routes_[hostPath] = std::move(route);
}

void SignInSite::page(const QString& hostPath, const QByteArray& html) {
    route(hostPath, [html](const Request&) { return Response{200, html, {}}; });
}

void SignInSite::redirect(const QString& hostPath,
                          std::function<QString(const Request&)> location) {
    route(hostPath, [location](const Request& request) {
        return Response{302, {}, location(request)};
    });
}

bool SignInSite::requested(const QString& host) const {
    return std::any_of(requests_.begin(), requests_.end(),
                       [&](const Request& request) { return request.host == host; });
}

void SignInSite::serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->clear();
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        const QUrl target(QString::fromLatin1(words.value(1)));
        Request request;
        request.path = target.path();
        request.query = target.query(QUrl::FullyEncoded);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QString value = QString::fromLatin1(line.mid(colon + 1).trimmed());
            if (name == "host")
                request.host = value.section(u':', 0, 0);
            else if (name == "cookie")
                request.cookie = value;
        }
        requests_.push_back(request);
        const auto found = routes_.constFind(request.host + request.path);
        const Response response = found == routes_.constEnd()
                                      ? Response{404, "<html><body>Not found</body></html>", {}}
                                      : (*found)(request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location.toUtf8() + "\r\n";
        head += "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n";
        head += "Connection: close\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                "\r\n\r\n";
        socket->write(head + response.body);
        socket->disconnectFromHost();
    });
}

QByteArray SignInSite::body(const QByteArray& inner) {
    return "<!doctype html><html><body>" + inner + "</body></html>";
}

void SignInSite::addSingleSignOnFlow() {
    // A company's whole single-sign-on walk, from the product's start to the CLI's callback.
    redirect("corvane.test/api/auth/sign-in/pelm/start", [this](const Request& request) {
        returnPath_ = QUrlQuery(request.query).queryItemValue("return", QUrl::FullyDecoded);
        return origin("login.pelm.test") + "/sign-in";
    });
    page("login.pelm.test/sign-in", body("<form action='/sign-in/sso'><input type=email name=email>"
                                         "<button>Next</button></form>"));
    page("login.pelm.test/sign-in/sso",
         body("<button onclick=\"location.href='" + origin("corp.okta.test").toUtf8() +
              "/app/sso'\">Sign in with SSO</button>"));
    page("corp.okta.test/app/sso",
         body("<button onclick=\"location.href='/verify'\">Sign in with Okta FastPass"
              "</button>"));
    page("corp.okta.test/verify",
         body("<p>Verifying</p><script>setTimeout(function () { location.href = '" +
              origin("login.pelm.test").toUtf8() +
              "/sign-in/done'; }, 400)"
              "</script>"));
    redirect("login.pelm.test/sign-in/done",
             [this](const Request&) { return origin("corvane.test") + returnPath_; });
    page("corvane.test/cli/login",
         body("<button onclick=\"var q = new URLSearchParams(location.search); "
              "location.href = q.get('redirect_uri') + '?code=' + q.get('code')\">"
              "Allow Corvane access</button>"));
}
