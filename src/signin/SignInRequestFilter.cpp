/*
 * Settles requests by resource type before looking at the host: pictures, fonts and media are
 * dropped unasked, frame loads go by what allowed_ says of their URL, and the rest, such as
 * scripts and XHR, pass to whatever host they name.
 */
#include "signin/SignInRequestFilter.h"

SignInRequestFilter::SignInRequestFilter(std::function<bool(const QUrl&)> allowed,
                                         std::function<void(const QUrl&)> blockedMainFrame,
                                         QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), allowed_(std::move(allowed)),
      blockedMainFrame_(std::move(blockedMainFrame)) {}

void SignInRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        info.block(true);
        return;
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        if (!allowed_(info.requestUrl())) {
            info.block(true);
            blockedMainFrame_(info.requestUrl());
        }
        return;
    // A refused subframe isn't reported, so the attempt goes on without that frame.
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        if (!allowed_(info.requestUrl()))
            info.block(true);
        return;
    default:
        return;
    }
}
