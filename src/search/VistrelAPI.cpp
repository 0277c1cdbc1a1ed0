/*
 * Carries requests to a dedicated network thread and turns the answers into pages or failures.
 * sendLive adds the configured certificates and awaits an Exchange, which starts the request on
 * that thread and resumes the caller where it came from. page wraps whichever send it was given,
 * sorts out error statuses before parsing, and reports trouble in sending or reading as a
 * VistrelFailure. problem runs page for its failure alone and discards the rows.
 */
#include "search/VistrelAPI.h"

#include "platform/NetworkManager.h"
#include "platform/SerialQueue.h"
#include "platform/ThreadHop.h"
#include "search/VistrelSettings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <coroutine>
#include <stdexcept>

namespace {

SerialQueue& networkQueue() {
    return SerialQueue::named(QStringLiteral("vistrel"));
}

// Lives on the network queue's thread for the whole process; touched only there.
QNetworkAccessManager& network() {
    // Created on first use, which happens inside a task posted to the queue, and never deleted.
    static QNetworkAccessManager* manager =
        NetworkManager::make({.cookies = false}, networkQueue().context()).release();
    return *manager;
}

class NoAnswer : public std::runtime_error {
public:
    NoAnswer() : std::runtime_error("no answer from the hosted agent service") {}
};

// Runs one request on the network thread and resumes the awaiting coroutine on its own thread.
class Exchange {
public:
    explicit Exchange(QNetworkRequest request) : request_(std::move(request)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Must be taken here, on the awaiting thread; inside the posted task the current thread
        // would be the network one.
        const ThreadHop::Origin origin = ThreadHop::Origin::current();
        networkQueue().post([this, handle, origin] {
            QNetworkReply* reply = network().get(request_);
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, handle, origin, reply] {
                reply->deleteLater();
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // An HTTP error such as 403 has a status and counts as an answer, body included.
                // Without a status, as when the connection fails, response_ stays empty and
                // await_resume throws.
                if (status.isValid())
                    response_ = VistrelAPI::Response{reply->readAll(), status.toInt()};
                origin.resume(handle); // `this` may be gone once resumed
            });
        });
    }
    VistrelAPI::Response await_resume() {
        if (!response_)
            throw NoAnswer();
        return std::move(*response_);
    }

private:
    QNetworkRequest request_;
    std::optional<VistrelAPI::Response> response_;
};

QCoro::Task<VistrelAPI::Response> sendLive(QNetworkRequest request) {
    const QList<QSslCertificate> trusted = VistrelSettings::standard().trustedCertificates();
    if (!trusted.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        // Adds to the authorities already in the request's configuration rather than replacing
        // them. This has to happen before the request moves into the Exchange.
        tls.addCaCertificates(trusted);
        request.setSslConfiguration(tls);
    }
    Exchange exchange(std::move(request));
    co_return co_await exchange;
}

} // namespace

VistrelAPI VistrelAPI::live() {
    return VistrelAPI{sendLive};
}

QCoro::Task<VistrelAPI::Page> VistrelAPI::page(QNetworkRequest request) const {
    Response response;
    // Whatever the transport throws, NoAnswer included, becomes the one unreachable failure, so
    // callers need to catch a single type.
    try {
        auto sending = send(std::move(request));
        response = co_await sending;
    } catch (...) {
        throw VistrelFailure::unreachable();
    }
    if (auto failure = VistrelFailure::classify(response.status, response.body))
        throw *failure;
    Page page;
    try {
        Json body = Json::parse(std::string_view(response.body.constData(), response.body.size()));
        const Json* data = body.find("data");
        // A success status with an unusable body keeps its number: a 200 without a data array
        // becomes failed(200). The throw passes the handler below, which takes JSON errors only.
        if (!data || !data->isArray())
            throw VistrelFailure::failed(response.status);
        for (const Json& row : data->toArray()) {
            // One row that is no object fails the whole page; rows are not skipped silently.
            if (!row.isObject())
                throw VistrelFailure::failed(response.status);
            page.rows.push_back(row);
        }
        const Json* meta = body.find("meta");
        if (meta && meta->isObject()) {
            const Json* more = meta->find("has_next_page");
            const Json* next = meta->find("next_cursor");
            // Only an explicit false ends the listing. With has_next_page false and next_cursor
            // "abc" there is no cursor; with has_next_page absent, "abc" is used. A null or
            // missing cursor also means the last page.
            const bool ended = more && more->isBool() && !more->toBool();
            if (!ended && next && next->isString())
                page.cursor = next->toQString();
        }
    } catch (const JsonError&) {
        throw VistrelFailure::failed(response.status);
    }
    co_return page;
}

// Since page checks the body too, a key counts as working only when the listing can be read, not
// on the status alone.
QCoro::Task<std::optional<VistrelFailure>> VistrelAPI::problem(QString key,
                                                               VistrelSource source) const {
    try {
        auto reading = page(source.sessionsRequest(key, 1));
        co_await reading;
    } catch (const VistrelFailure& failure) {
        co_return failure;
    } catch (...) {
        co_return VistrelFailure::unreachable();
    }
    co_return std::nullopt;
}
