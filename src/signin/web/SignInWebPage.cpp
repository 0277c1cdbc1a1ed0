/*
 * Passes two engine callbacks on to the functions in Owner; with no function set, a navigation is
 * refused and a new window is not opened.
 */
#include "signin/web/SignInWebPage.h"

SignInWebPage::SignInWebPage(QWebEngineProfile* profile, Owner owner)
    : QWebEnginePage(profile), owner_(std::move(owner)) {}

bool SignInWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
    return owner_.navigate && owner_.navigate(this, url, type, isMainFrame);
}

QWebEnginePage* SignInWebPage::createWindow(WebWindowType) {
    return owner_.openWindow ? owner_.openWindow(this) : nullptr;
}
