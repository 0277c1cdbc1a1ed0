#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <functional>

// The hidden sign-in profile's filter: images, fonts and media are never loaded, and no frame
// navigates to a host outside the sign-in flow's allowed hosts. A blocked main-frame navigation
// is reported so the attempt can hand over to the browser.
class SignInRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    SignInRequestFilter(std::function<bool(const QUrl&)> allowed,
                        std::function<void(const QUrl&)> blockedMainFrame, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::function<bool(const QUrl&)> allowed_;
    std::function<void(const QUrl&)> blockedMainFrame_;
};
