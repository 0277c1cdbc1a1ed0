#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/flow/OnboardingProgressFlow.h"
#include "onboarding/window/OnboardingPageModel.h"
#include "setup/ConnectorSetup.h"

#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The agent step: a switch over the flow's flags (progress, CLI update, key question, restarts)
// and otherwise its own page, "Choose your agents", with the agent grid, the connector controls
// under it and the actions. Every text and flag is derived from the flow model; each control
// calls one model operation.
class HarnessStepModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Page page READ page NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool noteIsProblem READ noteIsProblem NOTIFY changed)
    Q_PROPERTY(Rows rows READ rows NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool connectorBlock READ connectorBlock NOTIFY changed)
    Q_PROPERTY(QString connectorStatus READ connectorStatus NOTIFY changed)
    Q_PROPERTY(QString signInError READ signInError NOTIFY changed)
    Q_PROPERTY(QString firstSlot READ firstSlot NOTIFY changed)
    Q_PROPERTY(bool firstSlotEnabled READ firstSlotEnabled NOTIFY changed)
    Q_PROPERTY(QString secondSlot READ secondSlot NOTIFY changed)
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool primaryBusy READ primaryBusy NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    // Empty: the slot under the primary button stays empty.
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool secondaryEnabled READ secondaryEnabled NOTIFY changed)
    Q_PROPERTY(double primaryWidth READ primaryWidth NOTIFY changed)
    // What the progress page reads of the flow.
    Q_PROPERTY(ProgressFlow* progressFlow READ progressFlow NOTIFY canvasChanged)

public:
    // Capitalised: QML reads only enum keys that begin with a capital.
    enum class Page { Progress, Update, Key, Restarts, Agents };
    Q_ENUM(Page)
    enum class Rows { Waiting, Error, Grid };
    Q_ENUM(Rows)
    enum class Action {
        none,
        signIn,
        leaveAgents,
        setUp,
        reloadHarnesses,
        updateCLI,
        refreshConnectors,
        setUpWithoutConnectors,
        forceQuitApps,
        cancelQuit,
        cancelAuthorization,
    };

    struct State {
        bool showProgress = false;
        bool cliOutdated = false;
        bool askingKey = false;
        bool showingRestarts = false;
        bool harnessesLoaded = false;
        std::optional<QString> harnessesError;
        int harnessCount = 0;
        int detectedCount = 0;
        OnboardingSetup::State setup;
        QStringList quittingApps;
        bool quitStalled = false;
        bool forcingQuit = false;
        OnboardingCLIUpdate::State cliUpdate;
        // Whether this build can update the CLI; else the maker's website (host) it names.
        bool canInstall = true;
        QString website;
        ConnectorState connectorState = ConnectorState::checking;
        std::optional<QString> signInError;
        bool signingIn = false;
        bool checkingConnectors = false;
        bool waitingForConnectorCheck = false;
        // The setup asked for waits for the account's keys.
        bool waitingForKeys = false;
        int connectorApprovalFailures = 0;
        bool connectorsSkipped = false;
        bool settingUpConnectors = false;
        bool connectorAuthorizationNeeded = false;
        QString setupTitle;
        std::optional<QString> doneNote;
    };

    // Always made whole: Content holds it in an optional before this class is complete.
    struct Button {
        QString title;
        bool busy;
        bool enabled;
        Action action;
        bool operator==(const Button&) const = default;
    };

    struct Content {
        Page page = Page::Agents;
        QString subtitle;
        std::optional<QString> note;
        bool noteIsProblem = false;
        Rows rows = Rows::Waiting;
        bool connectorBlock = false;
        std::optional<QString> connectorStatus;
        std::optional<Button> firstSlot;
        std::optional<Button> secondSlot;
        std::optional<QString> updateFailure;
        Button primary{{}, false, true, Action::none};
        std::optional<Button> secondary;
        double primaryWidth = 352;
        bool operator==(const Content&) const = default;
    };

    static Content make(const State& state);
    static State state(const OnboardingModel& model);

    using OnboardingPageModel::OnboardingPageModel;

    Page page() const { return content().page; }
    QString title() const { return QStringLiteral("Choose your agents"); }
    QString subtitle() const { return content().subtitle; }
    QString note() const { return content().note.value_or(QString()); }
    bool noteIsProblem() const { return content().noteIsProblem; }
    Rows rows() const { return content().rows; }
    QString error() const;
    bool connectorBlock() const { return content().connectorBlock; }
    QString connectorStatus() const { return content().connectorStatus.value_or(QString()); }
    QString signInError() const;
    QString firstSlot() const;
    bool firstSlotEnabled() const;
    QString secondSlot() const;
    QString updateFailure() const { return content().updateFailure.value_or(QString()); }
    QString primaryTitle() const { return content().primary.title; }
    bool primaryBusy() const { return content().primary.busy; }
    bool primaryEnabled() const { return content().primary.enabled; }
    QString secondaryTitle() const;
    bool secondaryEnabled() const;
    double primaryWidth() const { return content().primaryWidth; }
    ProgressFlow* progressFlow() const { return progressFlow_.get(); }

    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    Q_INVOKABLE void pressFirstSlot();
    Q_INVOKABLE void pressSecondSlot();
    // The connector block's measured height (0 when hidden or when the page goes away).
    Q_INVOKABLE void reportConnectorControls(double height);

protected:
    void attached() override;

private:
    const Content& content() const;
    void run(const std::optional<Button>& button);

    mutable std::optional<std::pair<int, Content>> cache_;
    std::unique_ptr<OnboardingProgressFlow> progressFlow_;
};
