/*
 * Turns the state of the onboarding flow into the words and switches of the sign-in page, and
 * sends the page's presses back to the flow. state() copies what is needed out of OnboardingModel
 * and make() works out a Content from that copy alone, so its rules can be run without a live
 * flow. Each getter that reads a Content has it made anew, and provider() does the same at the
 * press, so the button acts on the state of that moment. The links come from a fixed table joined
 * to a configurable origin.
 */
#include "onboarding/signin/SignInStepModel.h"

#include "cli/CLIAdvice.h"
#include "cli/CLIError.h"
#include "onboarding/Onboarding.h"
#include "platform/UserDefaults.h"
#include "ui/ViewEnvironment.h"

#include <cmath>

using Case = OnboardingInstall::Case;

namespace {

const QString websiteKey = QStringLiteral("websiteURL");
const QString makerWebsite = QStringLiteral("https://pelm.ai");

} // namespace

bool SignInStepModel::resumable(const State& s) {
    return s.install.which == Case::ready && s.signedIn && !s.signingIn;
}

// A failed or retried install returns early with its own "Retry" button. Past that point several
// flags can be set at once, and the order of the tests decides which one the page shows.
SignInStepModel::Content SignInStepModel::make(const State& s) {
    Content c;
    const bool installing = s.install.which == Case::installing;
    // A retry counts only while it checks or installs. Once the install is ready the usual button
    // returns, even if the retrying flag is still set.
    const bool retrying = s.install.retrying && (s.install.which == Case::checking || installing);
    if (s.install.which == Case::failed || retrying) {
        c.failed = true;
        c.failure = s.install.message;
        // Replaces the failure text set just above, so it has to run after it.
        if (s.install.missing)
            missingCLI(s, c);
        c.title = QStringLiteral("Retry");
        c.mark = false;
        // A retry keeps the words and shows it is at work until it is over.
        c.enabled = !retrying;
        c.busy = retrying;
        c.terminal = s.canInstall;
        c.action = Action::prepareCLI;
        // What "Install in Terminal" answered: a managed install refuses it, or no terminal
        // opened. Hidden, the press would seem to do nothing.
        c.message = s.notice;
        return c;
    }
    const bool canResume = resumable(s);
    // A CLI that is slow to answer holds the button for as long as its time-out, so the button
    // says what it waits for in place of offering a sign-in it cannot start yet.
    const bool checking =
        !s.signingIn && !s.signInDone && !s.signingOut &&
        (s.install.which == Case::checking ||
         (s.install.which == Case::ready && s.checkingAccount && !s.accountKnown));
    // The first match wins: a finished sign-in reads "Signed in" even if signingIn is still set.
    // The case without progress must stay ahead of the one that dereferences it.
    if (s.signInDone)
        c.title = QStringLiteral("Signed in");
    else if (s.signingIn && !s.progress)
        c.title = s.managed ? QStringLiteral("Waiting for you to sign in\u2026")
                            : QStringLiteral("Waiting for your browser\u2026");
    else if (s.signingIn)
        c.title = s.progress->text();
    else if (s.signingOut)
        c.title = QStringLiteral("Signing out\u2026");
    else if (checking)
        c.title = Onboarding::waitingStatus(std::nullopt);
    else if (canResume)
        c.title = QStringLiteral("Continue as ") + s.email.value_or(QStringLiteral("your account"));
    else
        c.title = QStringLiteral("Sign in with Pelm");

    // Only the first read of an account holds the button. When one is already known, checking it
    // again leaves the button usable.
    c.enabled = s.install.which == Case::ready && !(s.checkingAccount && !s.accountKnown) &&
                !s.signingIn && !s.signInDone && !s.signingOut;
    // Busy does not imply disabled: waiting for the connector check sets it while the button may
    // still be pressed.
    c.busy = !s.signInDone &&
             (s.signingIn || installing || s.signingOut || s.waitingForConnectorCheck || checking);
    c.done = s.signInDone;
    c.settingUp = installing && !s.signingIn && !s.signInDone;
    // Filled in even when the button is off, so enabled has to be tested before the action is
    // followed.
    c.action = canResume ? Action::continueAsAccount : Action::signIn;
    c.cancellable = s.signingIn;

    // Offered only until the sign-in reports progress, at the same time as the "Waiting for"
    // titles.
    if (s.signingIn && !s.progress)
        c.reopen = s.managed ? QStringLiteral("Sign-in page didn't ask for access? Open it again")
                             : QStringLiteral("Browser didn't ask for access? Open it again");
    c.connectorNote = !s.connectorsAvailable && s.connectorState == ConnectorState::cliRequired;
    const bool settled = canResume && !s.signInDone && !s.signingOut;
    // One failed approval still leaves this hidden; the second brings it up, provided the account
    // can be continued with.
    c.continueWithout = settled && s.connectorApprovalFailures >= 2;
    c.notYou = settled;
    // A sign-in error outranks an account error, which outranks the notice. While a sign-in or
    // sign-out runs or is done, the account error is held back and the notice is used.
    if (s.signInError)
        c.message = s.signInError;
    else if (s.accountError && !s.signingIn && !s.signInDone && !s.signingOut)
        c.message = unreadAccount(*s.accountError, checking);
    else
        c.message = s.notice;
    return c;
}

QString SignInStepModel::unreadAccount(const QString& why, bool checking) {
    // The button reads the account again by itself first, then signs in, which reads it after.
    const QString step = checking ? QStringLiteral("Checking again\u2026")
                                  : QStringLiteral("Sign in with Pelm to try again.");
    QString told = CLIError::nextStep(why, step);
    // Text that comes back unchanged has no step in it, so the step is added here, with a full
    // stop only where one is lacking. If "Timed out" comes back as it was, the page reads
    // "Couldn't check your sign-in. Timed out. Sign in with Pelm to try again."
    if (told == why)
        told = why.endsWith(QLatin1Char('.')) ? why + QLatin1Char(' ') + step
                                              : why + QStringLiteral(". ") + step;
    return QStringLiteral("Couldn't check your sign-in. ") + told;
}

// Takes the button's name along so the advice can refer to it; it must match the title make()
// gives the failed state.
void SignInStepModel::missingCLI(const State& s, Content& c) {
    const CLIAdvice::Words words =
        CLIAdvice::missing({s.cliOverride, s.cliFolders, s.website}, QStringLiteral("Retry"));
    c.failure = words.problem;
    c.help = words.help;
    c.command = words.command;
}

SignInStepModel::State SignInStepModel::state(const OnboardingModel& m) {
    State s;
    s.canInstall = m.canInstallCLI();
    s.cliOverride = m.cliOverride();
    s.cliFolders = m.cliFolders();
    s.website = websiteHost();
    s.install = m.install().state();
    const OnboardingSignIn& signIn = m.signIn();
    s.accountKnown = signIn.account().has_value();
    s.signedIn = signIn.signedIn();
    s.checkingAccount = signIn.checkingAccount();
    s.signingIn = signIn.signingIn();
    s.progress = signIn.signInProgress();
    s.signInDone = signIn.signInDone();
    s.signingOut = signIn.signingOut();
    s.email = signIn.account() ? signIn.account()->email() : std::nullopt;
    s.signInError = signIn.signInError();
    s.accountError = signIn.accountError();
    s.notice = m.notice();
    s.waitingForConnectorCheck = m.connectors().waitingForCheck();
    s.connectorsAvailable = m.connectors().available();
    s.connectorState = m.connectors().state();
    s.connectorApprovalFailures = m.connectors().approvalFailures();
    // Read afresh: the preset follows the policy and the defaults as they are now.
    if (s.signingIn && !s.progress)
        s.managed = signIn.managedSignIn();
    return s;
}

const std::vector<SignInStepModel::Link>& SignInStepModel::linkTable() {
    static const std::vector<Link> table{
        {QStringLiteral("Terms of Service"),
         QStringLiteral("/legal/customer-terms/platform-agreement/platform-agreement")},
        {QStringLiteral("Privacy Policy"),
         QStringLiteral("/legal/privacy-terms/privacy-terms/privacy-policy")},
        {QStringLiteral("Security"), QStringLiteral("/security")},
    };
    return table;
}

std::optional<QUrl> SignInStepModel::linkURL(const QString& origin, const QString& path) {
    QString base = origin.trimmed();
    // An origin ending in two slashes, joined to "/security", still gives a single slash between
    // them.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + path, QUrl::StrictMode);
    // Comparing the path refuses an origin that brings its own: one ending in "/docs" would give
    // "/docs/security". An origin with a query or fragment would swallow the path and is refused
    // too.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        url.path() != path || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

// Puts the origin through the same checks as the links, with the root as its path.
QString SignInStepModel::websiteHost() {
    const auto home = linkURL(websiteOrigin(), QStringLiteral("/"));
    return home ? home->host() : QString();
}

// A stored value is returned as it is, even an empty one; linkURL() does the checking.
QString SignInStepModel::websiteOrigin() {
    return UserDefaults::standard().stringValue(websiteKey).value_or(makerWebsite);
}

int SignInStepModel::settingUpDots(double referenceSeconds) {
    // Whole milliseconds, so a moment exactly on a step is not lost to rounding.
    const long long periods = std::llround(referenceSeconds * 1000) / 400;
    // The remainder of a negative number is negative in C++, so 4 is added before the second one.
    // 1.2 s is period 3 and shows three dots, 1.6 s is period 4 and shows none, and -0.4 s is
    // period -1 and shows three.
    return int(((periods % 4) + 4) % 4);
}

int SignInStepModel::dots() const {
    return settingUpDots(ViewEnvironment::referenceSeconds());
}

// Without a flow model the page gets the defaults: no title and a button that is off.
SignInStepModel::Content SignInStepModel::content() const {
    const OnboardingModel* m = model();
    return m ? make(state(*m)) : Content();
}

QList<SignInLinkValue> SignInStepModel::links() const {
    const QString origin = websiteOrigin();
    QList<SignInLinkValue> rows;
    for (const Link& link : linkTable()) {
        const std::optional<QUrl> url = linkURL(origin, link.path);
        // A refused origin keeps the row but empties its url, so the list keeps its length and
        // order.
        rows.append({.title = link.title, .url = url ? url->toString() : QString()});
    }
    return rows;
}

LogoSpinner* SignInStepModel::logo() const {
    OnboardingModel* m = model();
    return m ? m->logo() : nullptr;
}

void SignInStepModel::provider() {
    OnboardingModel* m = model();
    if (!m)
        return;
    const Content c = make(state(*m));
    // The press can also come from the Return key, so the button's state is tested here and not
    // left to the page.
    if (!c.enabled)
        return;
    switch (c.action) {
    case Action::prepareCLI:
        m->prepareCLI();
        break;
    case Action::continueAsAccount:
        m->signIn().continueAsAccount();
        break;
    case Action::signIn:
        m->signIn().signIn();
        break;
    }
}

void SignInStepModel::installInTerminal() {
    if (OnboardingModel* m = model())
        m->installInTerminal();
}

void SignInStepModel::cancel() {
    if (OnboardingModel* m = model())
        m->signIn().cancelSignIn();
}

void SignInStepModel::reopenSignIn() {
    if (OnboardingModel* m = model())
        m->signIn().retrySignIn();
}

void SignInStepModel::continueWithoutConnectors() {
    if (OnboardingModel* m = model())
        m->continueWithoutConnectors();
}

void SignInStepModel::signOut() {
    if (OnboardingModel* m = model())
        m->signIn().notYou();
}

void SignInStepModel::openLink(const QString& url) {
    OnboardingModel* m = model();
    if (!m)
        return;
    // Only the table's own links, so nothing else reaches the system's handler from here.
    const QString origin = websiteOrigin();
    // Compares against the same string links() hands out, so the page must pass it back unchanged.
    // Any other text, the empty url included, matches nothing and is ignored.
    for (const Link& link : linkTable())
        if (const auto known = linkURL(origin, link.path); known && known->toString() == url) {
            m->signIn().openLink(*known);
            return;
        }
}
