/*
 * Sorts every request by resource type: pictures and media are refused outright, frame documents
 * are checked against the allowed hosts, and whatever is left, such as scripts and style sheets,
 * passes.
 */
#include "signin/web/SignInRequestFilter.h"

SignInRequestFilter::SignInRequestFilter(SignInDomains domains, QString productHost,
                                         QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), domains_(std::move(domains)),
      productHost_(std::move(productHost)) {}

void SignInRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        info.block(true);
        return;
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        if (domains_.allowsPage(info.requestUrl(), productHost_))
            return;
        info.block(true);
        // A refused sub-frame is dropped silently; only a refused main frame emits the signal, as
        // the attempt's page itself cannot go on.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            emit mainFrameBlocked();
        return;
    default:
        return;
    }
}
