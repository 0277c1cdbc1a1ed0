#pragma once

#include "signin/HiddenSignIn.h"
#include "signin/HiddenWebSignInSettings.h"
#include "signin/SignInAttempt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class SignInWebPage;

// The hidden web sign-in: walks a single-sign-on flow in web pages that are never shown, in an
// empty off-the-record profile of its own, with the page scripts reading each page ten times a
// second, and gives up to the browser when a page needs a person, an error stays, a page leads
// off the flow's hosts or time runs out. Each attempt ends with one summary. Main thread only;
// needs a QGuiApplication.
class HiddenWebSignIn : public QObject, public HiddenSignIn {
    Q_OBJECT

public:
    using Settings = HiddenWebSignInSettings;

    HiddenWebSignIn(QString email, std::optional<QString> searchPath,
                    std::function<void()> onFallback, Settings settings = {});
    ~HiddenWebSignIn() override;

    void start(const QUrl& url) override;
    void stop(const QString& outcome) override;

    // A driver for each attempt; none where no GUI application runs.
    static HiddenSignIn::Factory factory(Settings settings = {});

private:
    void load(const QUrl& url);
    void lookUpAccessPass(const QUrl& url);
    void loadWithCookie(const QUrl& url, const QString& token);
    SignInWebPage* makePage();
    bool navigate(SignInWebPage* page, const QUrl& url, int type, bool isMainFrame);
    void loadingChanged(SignInWebPage* page, const QWebEngineLoadingInfo& info);
    void closed(SignInWebPage* page);
    void tick();
    void refreshMarks();
    void observe(const QString& state, SignInWebPage* page);
    void retryConsent(SignInWebPage* page);
    // A page tried to leave the flow's hosts: hand over to the browser.
    void leaveFlowLater();
    void fallBack(const QString& reason);
    void summarize(const QString& outcome, const QString& reason);
    void tearDown();
    int indexOf(const QWebEnginePage* page) const;
    std::vector<SignInAttempt::View> viewList() const;
    void log(const QString& message) const;

    QString email_;
    std::optional<QString> searchPath_;
    std::function<void()> onFallback_;
    Settings settings_;
    QWebEngineProfile* profile_ = nullptr;
    std::vector<SignInWebPage*> views_;
    QTimer timer_;
    SignInAttempt attempt_;
    bool finished_ = false;
    bool loaded_ = false;
    QString attemptID_;
    std::vector<const QWebEnginePage*> scriptErrors_;
    QString accessPass_ = QStringLiteral("pending");
    QString productHost_;
    std::optional<QString> businessHint_;
    int ticks_ = 0;
};
