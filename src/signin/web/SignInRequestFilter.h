#pragma once

#include "signin/SignInDomains.h"

#include <QWebEngineUrlRequestInterceptor>

// The hidden sign-in profile's filter: images, fonts and media are never loaded, and no frame
// navigates to a host outside the sign-in flow's allowed hosts. A blocked main-frame navigation
// is announced so the attempt can hand over to the browser. Holds only fixed values, so the
// engine may call it on any thread.
class SignInRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    SignInRequestFilter(SignInDomains domains, QString productHost, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void mainFrameBlocked();

private:
    const SignInDomains domains_;
    const QString productHost_;
};
