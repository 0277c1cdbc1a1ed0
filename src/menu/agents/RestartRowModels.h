#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/HarnessRowGroupValue.h"
#include "menu/agents/RestartAppControlValue.h"
#include "menu/agents/RestartPromptsValue.h"
#include "menu/agents/RestartSessionRowValue.h"
#include "ui/KeyedListModel.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The view models of the restart prompts; each binds one view to the central model's restart
// state and forwards its clicks. Main thread only.

// One running session of a restart group: label, folder, trailing element, its two-click link
// and reason card, and its right-click menu.
class RestartSessionRowModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString session READ session WRITE setSession NOTIFY viewChanged)
    Q_PROPERTY(bool named READ named WRITE setNamed NOTIFY viewChanged)
    Q_PROPERTY(RestartSessionRowValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& session() const { return session_; }
    void setSession(const QString& id);
    bool named() const { return named_; }
    void setNamed(bool named);
    const RestartSessionRowValue& view() const { return view_; }

    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);
    Q_INVOKABLE void restartNow();
    Q_INVOKABLE void copyResumeCommand();
    Q_INVOKABLE void openInNewWindow();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString session_;
    bool named_ = false;
    RestartSessionRowValue view_;
};

// The restart control of one desktop app, in its own row or inline in its agent's row.
class RestartAppControlModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY viewChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle WRITE setConfirmTitle NOTIFY viewChanged)
    Q_PROPERTY(RestartAppControlValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& app() const { return app_; }
    void setApp(const QString& id);
    const QString& confirmTitle() const { return confirmTitle_; }
    void setConfirmTitle(const QString& title);
    const RestartAppControlValue& view() const { return view_; }

    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString app_;
    QString confirmTitle_ = QStringLiteral("Confirm restart");
    RestartAppControlValue view_;
};

// The sessions and apps of one agent that wait for a restart (or, without an agent, those of
// agents that have no row), and what stands with the agent's row: its inline app, the update
// note and the update row.
class HarnessRowGroupModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty: the agents without a row.
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)
    Q_PROPERTY(KeyedListModel* apps READ apps CONSTANT)
    Q_PROPERTY(KeyedListModel* sessions READ sessions CONSTANT)
    // What stands under the agent's row (HarnessRowGroup::Under).
    Q_PROPERTY(int under READ under NOTIFY viewChanged)
    Q_PROPERTY(HarnessRowGroupValue view READ view NOTIFY viewChanged)

public:
    explicit HarnessRowGroupModel(QObject* parent = nullptr);
    int under() const { return under_; }
    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);
    KeyedListModel* apps() { return &apps_; }
    KeyedListModel* sessions() { return &sessions_; }
    const HarnessRowGroupValue& view() const { return view_; }

    Q_INVOKABLE void updateHarness();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString harness_;
    int under_ = 0;
    HarnessRowGroupValue view_;
    KeyedListModel apps_{{QStringLiteral("app")}};
    KeyedListModel sessions_{{QStringLiteral("session")}};
};

// The note banner and the restart-all row above the agents' rows.
class RestartPromptsModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RestartPromptsValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const RestartPromptsValue& view() const { return view_; }
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void restartAll();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    RestartPromptsValue view_;
};
