#pragma once

#include "cli/SignInProgress.h"
#include "graphics/LogoSpinner.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/signin/SignInLinkValue.h"
#include "onboarding/window/OnboardingPageModel.h"
#include "setup/ConnectorSetup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The sign-in step, "Sign in to Corvane": the provider button that checks, installs, signs in or
// continues with the signed-in account, the rows under it, and the legal and security links.
// Everything it shows is derived from the flow model; each control calls one model operation.
class SignInStepModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString command READ command NOTIFY changed)
    Q_PROPERTY(bool terminal READ terminal NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool settingUp READ settingUp NOTIFY changed)
    Q_PROPERTY(bool mark READ mark NOTIFY changed)
    Q_PROPERTY(bool cancellable READ cancellable NOTIFY changed)
    Q_PROPERTY(QString reopen READ reopen NOTIFY changed)
    Q_PROPERTY(bool connectorNote READ connectorNote NOTIFY changed)
    Q_PROPERTY(bool continueWithout READ continueWithout NOTIFY changed)
    Q_PROPERTY(bool notYou READ notYou NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QList<SignInLinkValue> links READ links NOTIFY changed)
    Q_PROPERTY(LogoSpinner* logo READ logo NOTIFY canvasChanged)

public:
    // What the page reads of the flow.
    struct State {
        OnboardingInstall::State install;
        bool accountKnown = false;
        bool signedIn = false;
        bool checkingAccount = false;
        bool signingIn = false;
        std::optional<SignInProgress> progress;
        bool signInDone = false;
        bool signingOut = false;
        std::optional<QString> email;
        std::optional<QString> signInError;
        // Why the account could not be read, while none is known.
        std::optional<QString> accountError;
        std::optional<QString> notice;
        bool waitingForConnectorCheck = false;
        bool connectorsAvailable = false;
        ConnectorState connectorState = ConnectorState::checking;
        int connectorApprovalFailures = 0;
        bool managed = false;
        // What a missing CLI's words name: whether this build can install it, the CLI named
        // at launch, where it is looked for besides the PATH, and the maker's website.
        bool canInstall = false;
        std::optional<QString> cliOverride;
        QStringList cliFolders;
        QString website;
    };

    enum class Action { signIn, continueAsAccount, prepareCLI };

    struct Content {
        // The install failed, or is tried again: its sentence above "Retry", what the user can
        // do next, and "Install in Terminal" where this build can install.
        bool failed = false;
        QString failure;
        QString help;
        // A command line the help ends on, on a line of its own.
        QString command;
        bool terminal = false;
        QString title;
        bool enabled = false;
        bool busy = false;
        bool done = false;
        bool settingUp = false;
        // The maker's mark leads the title (not on "Retry").
        bool mark = true;
        bool cancellable = false;
        std::optional<QString> reopen;
        bool connectorNote = false;
        bool continueWithout = false;
        bool notYou = false;
        std::optional<QString> message;
        Action action = Action::signIn;
        bool operator==(const Content&) const = default;
    };

    static Content make(const State& state);
    static bool resumable(const State& state);
    static State state(const OnboardingModel& model);

    struct Link {
        QString title;
        QString path;
    };
    static const std::vector<Link>& linkTable();
    // The link on the maker's website at `origin`; none unless it is an https address.
    static std::optional<QUrl> linkURL(const QString& origin, const QString& path);
    // The website's origin: the user default websiteURL, else the maker's site.
    static QString websiteOrigin();
    // The host of the maker's website, as the words about a missing CLI name it; empty when the
    // setting is no https origin.
    static QString websiteHost();
    // How many of the "Setting up" dots show at a moment (seconds since 2001 began, UTC): one
    // more every 0.4 s, from none to three.
    static int settingUpDots(double referenceSeconds);

    using OnboardingPageModel::OnboardingPageModel;

    bool failed() const { return content().failed; }
    QString failure() const { return content().failure; }
    QString help() const { return content().help; }
    QString command() const { return content().command; }
    bool terminal() const { return content().terminal; }
    QString title() const { return content().title; }
    bool enabled() const { return content().enabled; }
    bool busy() const { return content().busy; }
    bool done() const { return content().done; }
    bool settingUp() const { return content().settingUp; }
    bool mark() const { return content().mark; }
    bool cancellable() const { return content().cancellable; }
    QString reopen() const { return content().reopen.value_or(QString()); }
    bool connectorNote() const { return content().connectorNote; }
    bool continueWithout() const { return content().continueWithout; }
    bool notYou() const { return content().notYou; }
    QString message() const { return content().message.value_or(QString()); }
    QList<SignInLinkValue> links() const;
    LogoSpinner* logo() const;

    // The provider button (also Return), and the plain buttons under it.
    Q_INVOKABLE void provider();
    Q_INVOKABLE void installInTerminal();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void reopenSignIn();
    Q_INVOKABLE void continueWithoutConnectors();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openLink(const QString& url);
    // The dots of the "Setting up" label now, by the views' clock.
    Q_INVOKABLE int dots() const;

private:
    // The words of a CLI that is not there and that this build cannot install.
    static void missingCLI(const State& state, Content& content);
    // Why the account is unknown, and the step the page offers now.
    static QString unreadAccount(const QString& why, bool checking);
    Content content() const;
};
