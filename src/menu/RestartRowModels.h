#pragma once

#include "menu/CompanionWatch.h"
#include "menu/KeyedListModel.h"

#include <QObject>
#include <QVariantMap>

class Companion;

// The view models of the restart prompts; each binds one view to the central model's restart
// state and forwards its clicks. Main thread only.

// Base of the restart view models: the model watched, and `view` rebuilt once per change.
class RestartViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* companion READ companionObject WRITE setCompanion NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit RestartViewModel(QObject* parent = nullptr);

    QObject* companionObject() const;
    void setCompanion(QObject* companion);
    const QVariantMap& view() const { return view_; }

signals:
    void viewChanged();

protected:
    Companion* model() const;
    // Rebuilds `view` (an empty map without a model) and announces it.
    void invalidate();
    virtual QVariantMap build(Companion& companion) = 0;

private:
    CompanionWatch watch_;
    QVariantMap view_;
};

// One running session of a restart group: label, folder, trailing element, its two-click link
// and reason card, and its right-click menu.
class RestartSessionRowModel : public RestartViewModel {
    Q_OBJECT
    Q_PROPERTY(QString session READ session WRITE setSession NOTIFY viewChanged)
    Q_PROPERTY(bool named READ named WRITE setNamed NOTIFY viewChanged)

public:
    using RestartViewModel::RestartViewModel;
    const QString& session() const { return session_; }
    void setSession(const QString& id);
    bool named() const { return named_; }
    void setNamed(bool named);

    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);
    Q_INVOKABLE void restartNow();
    Q_INVOKABLE void copyResumeCommand();

protected:
    QVariantMap build(Companion& companion) override;

private:
    QString session_;
    bool named_ = false;
};

// The restart control of one desktop app, in its own row or inline in its agent's row.
class RestartAppControlModel : public RestartViewModel {
    Q_OBJECT
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY viewChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle WRITE setConfirmTitle NOTIFY viewChanged)

public:
    using RestartViewModel::RestartViewModel;
    const QString& app() const { return app_; }
    void setApp(const QString& id);
    const QString& confirmTitle() const { return confirmTitle_; }
    void setConfirmTitle(const QString& title);

    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);

protected:
    QVariantMap build(Companion& companion) override;

private:
    QString app_;
    QString confirmTitle_ = QStringLiteral("Confirm restart");
};

// The sessions and apps of one agent that wait for a restart (or, without an agent, those of
// agents that have no row), and what stands with the agent's row: its inline app, the update
// note and the update row.
class HarnessRowGroupModel : public RestartViewModel {
    Q_OBJECT
    // Empty: the agents without a row.
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)
    Q_PROPERTY(KeyedListModel* apps READ apps CONSTANT)
    Q_PROPERTY(KeyedListModel* sessions READ sessions CONSTANT)

public:
    explicit HarnessRowGroupModel(QObject* parent = nullptr);
    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);
    KeyedListModel* apps() { return &apps_; }
    KeyedListModel* sessions() { return &sessions_; }

    Q_INVOKABLE void updateHarness();

protected:
    QVariantMap build(Companion& companion) override;

private:
    QString harness_;
    KeyedListModel apps_{{QStringLiteral("app")}};
    KeyedListModel sessions_{{QStringLiteral("session")}};
};

// The note banner and the restart-all row above the agents' rows.
class RestartPromptsModel : public RestartViewModel {
    Q_OBJECT

public:
    using RestartViewModel::RestartViewModel;
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void restartAll();

protected:
    QVariantMap build(Companion& companion) override;
};
