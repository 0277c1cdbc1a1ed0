#pragma once

#include <QWebEnginePage>
#include <functional>

// One page of the hidden sign-in: it asks its owner before every navigation and for every
// window the page opens.
class SignInWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    struct Owner {
        // False cancels the navigation.
        std::function<bool(SignInWebPage*, const QUrl&, NavigationType, bool isMainFrame)> navigate;
        std::function<QWebEnginePage*(SignInWebPage*)> openWindow;
    };

    SignInWebPage(QWebEngineProfile* profile, Owner owner);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    Owner owner_;
};
