#include "platform/NetworkManager.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace NetworkManager {

std::unique_ptr<QNetworkAccessManager> make(Options options, QObject* parent) {
    auto manager = std::make_unique<QNetworkAccessManager>(parent);
    manager->setRedirectPolicy(options.redirects == Redirects::refused
                                   ? QNetworkRequest::ManualRedirectPolicy
                                   : QNetworkRequest::NoLessSafeRedirectPolicy);
    manager->setTransferTimeout(int(options.stall.count()));
    if (!options.cookies)
        manager->setCookieJar(nullptr); // none at all, not an empty jar made on first use
    return manager;
}

} // namespace NetworkManager
