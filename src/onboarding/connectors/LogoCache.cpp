/*
 * Fetches a logo as a coroutine that moves from address checks to the table of decoded pictures,
 * then to the download, the decoding and the storing. The table and the network manager are
 * created on first use and shared by all callers. The key is the address string exactly as given,
 * so two spellings of one address are two entries.
 */
#include "onboarding/connectors/LogoCache.h"

#include "platform/NetworkManager.h"
#include "setup/ConnectorCatalog.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <qcoronetworkreply.h>

namespace LogoCache {

namespace {

constexpr int timeout = 30'000;
constexpr int logoPixels = 256;
constexpr int maxPixels = 4096;

QHash<QString, QImage>& images() {
    static QHash<QString, QImage> table;
    return table;
}

// Logo hosts may redirect to a CDN; never down to http.
QNetworkAccessManager& network() {
    static const auto shared =
        NetworkManager::make({.redirects = NetworkManager::Redirects::sameOrSafer});
    return *shared;
}

} // namespace

void clear() {
    images().clear();
}

std::optional<QImage> cached(const QString& address) {
    const auto it = images().constFind(address);
    if (it == images().constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QImage>> image(std::optional<QString> address) {
    if (!address)
        co_return std::nullopt;
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        co_return std::nullopt;
    if (auto hit = cached(*address))
        co_return hit;

    QNetworkRequest request(url);
    request.setTransferTimeout(timeout);
    // The reply can be destroyed while the coroutine is suspended, so it is held weakly and tested
    // again after the wait.
    QPointer<QNetworkReply> reply = network().get(request);
    // A body beyond the cap is not read on.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64) {
                         if (received > ConnectorCatalog::maxLogoBytes && reply)
                             reply->abort();
                     });
    co_await reply.data();
    if (!reply)
        co_return std::nullopt;
    // Deletion is deferred because the coroutine may have been resumed from within one of the
    // reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply.data(), [](QNetworkReply* r) { r->deleteLater(); });
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const QByteArray body = reply->readAll();
    // The finished body is measured as well, so the cap does not rest on progress signals alone.
    if (body.size() > ConnectorCatalog::maxLogoBytes)
        co_return std::nullopt;
    QByteArray repaired = ConnectorCatalog::alphaMasksAsLuminance(body);
    QBuffer buffer(&repaired);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A drawing has no pixels of its own: it is drawn at a size fit for the largest tile.
    const QSize natural = reader.size();
    // A 100 by 50 drawing is rendered at 256 by 128. Other formats are judged by the size in their
    // header before any pixels are decoded: a side of 4096 passes, 4097 does not, and an
    // unreadable size is refused.
    if (reader.format() == "svg" && natural.isValid() && !natural.isEmpty())
        reader.setScaledSize(natural.scaled(logoPixels, logoPixels, Qt::KeepAspectRatio));
    else if (!natural.isValid() || natural.width() > maxPixels || natural.height() > maxPixels)
        co_return std::nullopt;
    QImage picture = reader.read();
    if (picture.isNull())
        co_return std::nullopt;
    images().insert(*address, picture);
    co_return picture;
}

} // namespace LogoCache
