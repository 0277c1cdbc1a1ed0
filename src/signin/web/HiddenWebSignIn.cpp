/*
 * Runs one sign-in in web engine pages that are not shown. start() fits the profile with its
 * filter, makes the first page and loads the link, after a try at an access cookie; from then on a
 * timer runs the classifier script in the open pages, and attempt_ turns the states they report
 * into progress, a consent retry or a fallback. The attempt ends through stop(), fallBack() or
 * destruction, which share tearDown(). Results arrive later than they were asked for, so callbacks
 * hold guarded pointers and test finished_. onProgress and onSummary should be set before start().
 */
#include "signin/web/HiddenWebSignIn.h"

#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "signin/SignInLog.h"
#include "signin/SignInPageClassifier.h"
#include "signin/web/SignInRequestFilter.h"
#include "signin/web/SignInWebPage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QNetworkCookie>
#include <QUuid>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

// The name the token is sent under, and the one by which loadWithCookie() knows its own cookie
// among those the store reports.
const QString accessCookie = QStringLiteral("CF_Authorization");
// How long the first load waits for the cookie store to take the access cookie.
constexpr int cookieWaitMs = 2000;

// Pages are logged by host and path only: queries and fragments carry codes and addresses.
QString place(const QUrl& url) {
    return url.host() + url.path();
}

QString domainName(QWebEngineLoadingInfo::ErrorDomain domain) {
    switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return QStringLiteral("none");
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return QStringLiteral("internal");
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("http-status");
    }
    // Reached by a value not listed above, such as one a newer Qt might add; with no default label
    // the compiler can still warn of it.
    return QStringLiteral("unknown");
}

// Chromium's "aborted": a navigation that another one replaced, or one the driver cancelled.
constexpr int abortedCode = -3;

} // namespace

// Sets up the profile but loads nothing and leaves the timer stopped until start(). The attempt's
// ID is the first eight digits of a random UUID in capitals: 6f9619ff-8b86-… gives 6F9619FF. The
// profile has no parent, so tearDown() has to delete it.
HiddenWebSignIn::HiddenWebSignIn(QString email, std::optional<QString> searchPath,
                                 std::function<void()> onFallback, Settings settings)
    : email_(std::move(email)), searchPath_(std::move(searchPath)),
      onFallback_(std::move(onFallback)), settings_(std::move(settings)),
      attempt_(settings_.clock ? *settings_.clock : Clock::system(), settings_.timing),
      attemptID_(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper()) {
    // Off the record: nothing is stored, and nothing is shared with any other attempt.
    profile_ = new QWebEngineProfile();
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Needed for sign-in steps that open a window from script: such a window comes to makePage()
    // and is polled like the first page.
    profile_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    profile_->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    profile_->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    timer_.setInterval(settings_.timing.pollInterval);
    connect(&timer_, &QTimer::timeout, this, &HiddenWebSignIn::tick);
}

// Ends the attempt quietly: unlike stop() and fallBack(), destruction sends no summary and doesn't
// call the owner.
HiddenWebSignIn::~HiddenWebSignIn() {
    tearDown();
}

HiddenSignIn::Factory HiddenWebSignIn::factory(Settings settings) {
    return [settings](const QString& email, const std::optional<QString>& searchPath,
                      std::function<void()> onFallback) -> std::shared_ptr<HiddenSignIn> {
        // Web pages need a GUI application. The null driver tells the caller to take another way,
        // as SignInSheet does by opening the browser.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return nullptr;
        return std::make_shared<HiddenWebSignIn>(email, searchPath, std::move(onFallback),
                                                 settings);
    };
}

void HiddenWebSignIn::start(const QUrl& url) {
    if (finished_)
        return;
    attempt_.begin();
    log(QStringLiteral("hidden sign-in starting"));
    // Set before the filter and the first page, because both the page script and navigate() judge
    // hosts against it.
    productHost_ = url.host();
    auto* filter = new SignInRequestFilter(settings_.domains, productHost_, profile_);
    connect(filter, &SignInRequestFilter::mainFrameBlocked, this, &HiddenWebSignIn::leaveFlowLater,
            Qt::QueuedConnection);
    // In place before the first load, so that the very first request is filtered too.
    profile_->setUrlRequestInterceptor(filter);
    // The hint applies when the link stands on the internal host, in any letter case. An empty
    // setting turns it off; without that test it would match a URL with no host.
    if (!settings_.internalHost.isEmpty() &&
        url.host().compare(settings_.internalHost, Qt::CaseInsensitive) == 0)
        businessHint_ = settings_.business;
    makePage();
    // A URL without a host has nothing to look up a pass for, so it loads at once.
    if (url.host().isEmpty())
        load(url);
    else
        lookUpAccessPass(url);
    // Started while the lookup may still be running, so a lookup that takes too long ends in the
    // attempt's timeout like any other delay.
    timer_.start();
}

void HiddenWebSignIn::stop(const QString& outcome) {
    if (finished_)
        return;
    // The summary comes before tearDown(), which empties the list of pages it describes. The
    // fallback isn't called, since here it is the owner who ends the attempt.
    summarize(outcome, outcome);
    tearDown();
}

void HiddenWebSignIn::load(const QUrl& url) {
    // Up to two callers race to this point, the cookie store's signal and the timeout; loaded_
    // lets the first through and turns the second away. With no page left, the load is dropped.
    if (finished_ || loaded_ || views_.empty())
        return;
    loaded_ = true;
    views_.front()->load(url);
}

void HiddenWebSignIn::lookUpAccessPass(const QUrl& url) {
    QPointer<HiddenWebSignIn> self(this);
    const QString host = url.host();
    const std::optional<QString> searchPath = searchPath_;
    const AccessPass::Options options = settings_.accessPass;
    // The lookup may block, so it is posted away with copies of all it needs: the driver may be
    // gone before it ends. self is not followed until the result is back on the application's
    // thread.
    Blocking::post([self, url, host, searchPath, options] {
        const std::optional<QString> token = AccessPass::token(host, searchPath, options);
        QMetaObject::invokeMethod(
            qApp,
            [self, url, token] {
                if (!self || self->finished_)
                    return;
                self->accessPass_ = token ? QStringLiteral("set") : QStringLiteral("none");
                self->log(QStringLiteral("access pass: ") + self->accessPass_);
                if (token)
                    self->loadWithCookie(url, *token);
                else
                    self->load(url);
            },
            Qt::QueuedConnection);
    });
}

void HiddenWebSignIn::loadWithCookie(const QUrl& url, const QString& token) {
    // Host-only, secure and out of the pages' reach: the token goes to the host it was issued for
    // and nowhere else.
    QNetworkCookie cookie(accessCookie.toUtf8(), token.toUtf8());
    cookie.setPath(QStringLiteral("/"));
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(url.host());
    // port() is -1 when the URL names none, and the origin then keeps the https default; a link to
    // port 8443 keeps 8443.
    if (url.port() > 0)
        origin.setPort(url.port());
    QWebEngineCookieStore* store = profile_->cookieStore();
    QPointer<HiddenWebSignIn> self(this);
    // Connected before setCookie(), so the signal can't be missed. The store reports other cookies
    // too, hence the test of the name.
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [self, url](const QNetworkCookie& added) {
                if (self && added.name() == accessCookie.toUtf8())
                    self->load(url);
            });
    // If the store hasn't confirmed within 2000 ms the page loads anyway; the sign-in may then
    // meet the access page, but it doesn't hang.
    QTimer::singleShot(cookieWaitMs, this, [self, url] {
        if (self)
            self->load(url);
    });
    store->setCookie(cookie, origin);
}

// Makes a page wired to this driver and adds it to views_, for the first load and for windows that
// pages open. The callbacks hold a guarded pointer, so once the driver is gone a navigation is
// refused and a new window gets no page.
SignInWebPage* HiddenWebSignIn::makePage() {
    QPointer<HiddenWebSignIn> self(this);
    SignInWebPage::Owner owner;
    owner.navigate = [self](SignInWebPage* page, const QUrl& url,
                            QWebEnginePage::NavigationType type, bool isMainFrame) {
        return self && self->navigate(page, url, type, isMainFrame);
    };
    owner.openWindow = [self](SignInWebPage*) -> QWebEnginePage* {
        if (!self || self->finished_)
            return nullptr;
        return self->makePage();
    };
    auto* page = new SignInWebPage(profile_, std::move(owner));
    // Never shown; the page lifecycle still counts it as on screen.
    page->setVisible(true);
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this, page](const QWebEngineLoadingInfo& info) { loadingChanged(page, info); });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this, page] { closed(page); });
    views_.push_back(page);
    return page;
}

bool HiddenWebSignIn::navigate(SignInWebPage* page, const QUrl& url, int type, bool isMainFrame) {
    if (finished_)
        return false;
    // Frames inside a page are left to the request filter, which tests their hosts as they load.
    if (!isMainFrame)
        return true;
    log(QStringLiteral("navigate GET ") + place(url) + QStringLiteral(" (") +
        QString::number(type) + u')');
    // The refusal takes effect now and the fallback follows from the event loop, so the page isn't
    // torn down while it waits for this answer.
    if (!settings_.domains.allowsPage(url, productHost_)) {
        log(QStringLiteral("not following a link off the sign-in hosts: ") + url.host());
        leaveFlowLater();
        return false;
    }
    // The page's own navigation is refused and the business address loaded in its place. That load
    // is queued, as the page can't start another one while it is deciding on this one, and by then
    // the page or the attempt may be gone.
    if (businessHint_)
        if (const auto business = SignInLink::pelmBusinessSignIn(url, *businessHint_)) {
            log(QStringLiteral("going to Pelm's Okta sign-in for its business"));
            QPointer<SignInWebPage> target(page);
            QMetaObject::invokeMethod(
                this,
                [this, target, business = *business] {
                    if (target && !finished_)
                        target->load(business);
                },
                Qt::QueuedConnection);
            return false;
        }
    return true;
}

void HiddenWebSignIn::loadingChanged(SignInWebPage* page, const QWebEngineLoadingInfo& info) {
    if (finished_)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        attempt_.committed();
        log(QStringLiteral("page ") + place(info.url()));
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        const QUrl current = page->url();
        // Failures around a loopback host don't end the attempt. Both addresses are tested,
        // because after a failed load the page may still give the one it was on before.
        if (SignInDomains::isLoopback(current.host()) ||
            SignInDomains::isLoopback(info.url().host()))
            return;
        // A page the server answered with an error status is a page, not a failed navigation.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
            info.errorCode() == abortedCode)
            return;
        // A connection error with code -105 gives the reason "navigation-connection--105"; the
        // second dash is the minus sign.
        fallBack(QStringLiteral("navigation-") + domainName(info.errorDomain()) + u'-' +
                 QString::number(info.errorCode()));
        return;
    }
    default:
        return;
    }
}

void HiddenWebSignIn::closed(SignInWebPage* page) {
    const auto found = std::find(views_.begin(), views_.end(), page);
    if (found == views_.end())
        return;
    // What is kept under the page's address must go with it, or a new page allocated at the same
    // address would inherit its state. Deletion waits for the event loop, as the page is still
    // sending this signal.
    views_.erase(found);
    attempt_.forget(page);
    std::erase(scriptErrors_, page);
    page->deleteLater();
}

void HiddenWebSignIn::tick() {
    if (finished_)
        return;
    // Tested before any script is run, so an expired attempt asks its pages nothing more.
    if (attempt_.expired()) {
        fallBack(QStringLiteral("attempt-timeout"));
        return;
    }
    const QString script = SignInPageClassifier::script(email_, settings_.domains, productHost_);
    // True on ticks 1, 11, 21 and so on: the marks are taken at the first poll and then at every
    // tenth.
    if (++ticks_ % 10 == 1)
        refreshMarks();
    QPointer<HiddenWebSignIn> self(this);
    for (SignInWebPage* page : views_) {
        QPointer<SignInWebPage> target(page);
        page->runJavaScript(
            script, QWebEngineScript::MainWorld, [self, target](const QVariant& result) {
                // The result comes back after tick() has returned, when the driver may be gone or
                // finished, or the page closed.
                if (!self || self->finished_ || !target)
                    return;
                const auto known = std::find(self->scriptErrors_.begin(), self->scriptErrors_.end(),
                                             target.data());
                if (result.typeId() != QMetaType::QString) {
                    // A script that threw gives nothing; say so once per page.
                    if (!result.isValid() && known == self->scriptErrors_.end()) {
                        self->scriptErrors_.push_back(target.data());
                        self->log(QStringLiteral("page script failed domain=QtWebEngine code=0"));
                    }
                    return;
                }
                // An answer in text clears the page's entry, so a script that fails again later is
                // logged again.
                if (known != self->scriptErrors_.end())
                    self->scriptErrors_.erase(known);
                self->observe(result.toString(), target.data());
            });
    }
}

void HiddenWebSignIn::refreshMarks() {
    QPointer<HiddenWebSignIn> self(this);
    for (SignInWebPage* page : views_) {
        QPointer<SignInWebPage> target(page);
        page->runJavaScript(SignInPageClassifier::pageMarksScript(), QWebEngineScript::MainWorld,
                            [self, target](const QVariant& result) {
                                if (!self || self->finished_ || !target ||
                                    result.typeId() != QMetaType::QString)
                                    return;
                                // setMarks() decides whether the marks are worth a line, which
                                // keeps repeated readings out of the log.
                                if (self->attempt_.setMarks(target.data(), result.toString()))
                                    self->log(QStringLiteral("view=") +
                                              QString::number(self->indexOf(target.data())) +
                                              QStringLiteral(" marks ") + result.toString());
                            });
    }
}

// Passes one page's state to attempt_ and acts on the answer in a fixed order: log, progress, then
// the reaction, which may tear everything down and so comes last.
void HiddenWebSignIn::observe(const QString& state, SignInWebPage* page) {
    if (finished_)
        return;
    const SignInAttempt::Observation seen = attempt_.observe(page, state);
    if (seen.changed)
        log(QStringLiteral("view=") + QString::number(indexOf(page)) +
            QStringLiteral(" page state ") + state);
    if (seen.phase && onProgress)
        onProgress(*seen.phase);
    // Tested again because the owner may have stopped the driver from inside onProgress.
    if (finished_)
        return;
    if (seen.deviceChallengeExtended)
        log(QStringLiteral("okta device challenge: waiting for Okta Verify up to ") +
            QString::number(qRound(attempt_.deadline())) + u's');
    switch (seen.reaction.kind) {
    case SignInAttempt::Reaction::Kind::none:
        return;
    case SignInAttempt::Reaction::Kind::fallBack:
        fallBack(seen.reaction.reason);
        return;
    case SignInAttempt::Reaction::Kind::retryConsent:
        retryConsent(page);
        return;
    }
}

void HiddenWebSignIn::retryConsent(SignInWebPage* page) {
    log(QStringLiteral("corvane consent refused the Pelm sign-in; signing in with Pelm again"));
    QPointer<HiddenWebSignIn> self(this);
    page->runJavaScript(SignInPageClassifier::consentRetryScript(), QWebEngineScript::MainWorld,
                        [self](const QVariant& result) {
                            if (!self || self->finished_)
                                return;
                            // A script that threw gives an invalid value, which counts as not
                            // pressed, the same as a button that wasn't found. attempt_ then
                            // decides whether that means a fallback.
                            const bool pressed =
                                result.typeId() == QMetaType::Bool && result.toBool();
                            const auto reaction = self->attempt_.consentRetryAnswered(pressed);
                            if (reaction.kind == SignInAttempt::Reaction::Kind::fallBack)
                                self->fallBack(reaction.reason);
                        });
}

// May be queued more than once for the same blocked navigation; the first call to arrive ends the
// attempt and fallBack() ignores the others.
void HiddenWebSignIn::leaveFlowLater() {
    // Not from inside the page's own call, which is still deciding about the navigation.
    QPointer<HiddenWebSignIn> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->fallBack(QStringLiteral("navigation-blocked"));
        },
        Qt::QueuedConnection);
}

// Hands the sign-in back to the owner, once. The pages are logged and summed up while they still
// exist, and the callback comes last, when finished_ is set: an owner that calls stop() from it
// finds nothing to do.
void HiddenWebSignIn::fallBack(const QString& reason) {
    if (finished_)
        return;
    log(QStringLiteral("falling back to the browser reason=") + reason);
    for (std::size_t index = 0; index < views_.size(); ++index) {
        const SignInWebPage* page = views_[index];
        // The address and the marks go in with one arg() call, so a "%5" in a page's path isn't
        // taken for the place of the marks.
        log(QStringLiteral("view=%1 state=%2 stateAge=%3s page=%4 marks=%5")
                .arg(index)
                .arg(attempt_.stateOf(page).value_or(QStringLiteral("unobserved")))
                .arg(static_cast<qint64>(attempt_.stateAge(page)))
                .arg(place(page->url()), attempt_.marksOf(page)));
    }
    summarize(QStringLiteral("browser"), reason);
    tearDown();
    // Moved to a local, so the callback stays alive even if the owner drops the driver while it
    // runs.
    if (std::function<void()> call = std::move(onFallback_))
        call();
}

void HiddenWebSignIn::summarize(const QString& outcome, const QString& reason) {
    const TelemetrySignInSummary summary =
        attempt_.summary(attemptID_, outcome, reason, viewList(), accessPass_);
    log(QStringLiteral("summary outcome=%1 reason=%2 lastState=%3 states=%4 accessPass=%5 "
                       "consentRetried=%6 views=%7 marks=%8")
            .arg(outcome, reason, summary.lastState, summary.statesText, summary.accessPass,
                 summary.consentRetried ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(summary.views)
            .arg(summary.pageMarks));
    // Taken out of the member before the call, so an attempt reports at most once. A moved-from
    // function is in no certain state, hence the explicit null.
    if (auto report = std::move(onSummary)) {
        onSummary = nullptr;
        report(summary);
    }
}

void HiddenWebSignIn::tearDown() {
    // A null profile_ marks an attempt already torn down; the destructor usually comes here a
    // second time, after stop() or fallBack().
    if (!profile_)
        return;
    // Set before the pages are stopped, so whatever the stopping sets off finds the attempt over.
    finished_ = true;
    timer_.stop();
    // Pages go before their profile; both later, as this may run inside a page's own call.
    for (SignInWebPage* page : views_) {
        page->disconnect(this);
        page->triggerAction(QWebEnginePage::Stop);
        page->deleteLater();
    }
    views_.clear();
    // Deferred deletions are carried out in the order they were posted, so this one must stay
    // below the loop over the pages.
    profile_->deleteLater();
    profile_ = nullptr;
}

// The number is a place in views_, not a lasting name: when view 0 closes, the page logged as
// view=1 becomes view=0. A page no longer listed gives -1.
int HiddenWebSignIn::indexOf(const QWebEnginePage* page) const {
    const auto found = std::find(views_.begin(), views_.end(), page);
    return found == views_.end() ? -1 : static_cast<int>(found - views_.begin());
}

std::vector<SignInAttempt::View> HiddenWebSignIn::viewList() const {
    return {views_.begin(), views_.end()};
}

// The attempt's ID leads each line, so the lines of attempts that follow or overlap one another
// can be told apart. Callers cut page addresses down with place() or host() first.
void HiddenWebSignIn::log(const QString& message) const {
    qCInfo(signInLog, "attempt=%s elapsed=%.1fs %s", qPrintable(attemptID_), attempt_.elapsed(),
           qUtf8Printable(message));
}
