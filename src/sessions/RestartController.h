#pragma once

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/DesktopApps.h"
#include "sessions/RestartCheck.h"
#include "sessions/RestartHandOff.h"
#include "sessions/RestartQueue.h"
#include "sessions/RestartSource.h"
#include "sessions/SettingsChanges.h"
#include "sessions/TerminalControl.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

// The restart actions of the central model: the body of every session scan, the two-click
// confirmation, restarting one session, one desktop app or all sessions in a queue, and the
// watch for a refused terminal permission. Main thread only. The model owns one and forwards
// to it; the state it publishes is read through the getters and announced by changed(). Scans
// and restarts go to the RestartSource it is given: the machine, or the preview's sample.
class RestartController : public QObject {
    Q_OBJECT

public:
    struct RefusedTerminal {
        QString bundleID;
        QString name;
        std::set<QString> sessions;
        bool operator==(const RefusedTerminal&) const = default;
    };

    enum class Field {
        restartSessions,
        restartApps,
        settingsChanges,
        confirmingRestart,
        confirmingRestartAll,
        hoveredRestart,
        restartingSessions,
        restartNote,
        refusedTerminal,
    };
    Q_ENUM(Field)

    // Everything outside the controller; empty members take the system's own.
    struct Services {
        std::function<QCoro::Task<Environment>()> harnessEnvironment;
        std::function<std::vector<AgentSession>(const QString& home, const Environment&)> scan;
        std::function<std::vector<RunningApp>()> runningApps;
        std::function<QCoro::Task<std::optional<RestartHandOff>>(AgentSession, Environment)>
            restart;
        // The same, resuming in a new window of the default terminal.
        std::function<QCoro::Task<std::optional<RestartHandOff>>(AgentSession, Environment)>
            restartInNewWindow;
        std::function<QCoro::Task<TerminalControl::Access>(QString bundleID, bool ask)> check;
        std::function<void(const QString& harness, double at)> connectionUpdate;
        std::function<void(const QString& title, const QString& body)> post;
        std::function<void()> haptic;
        // Brings the running application started from this path forward, if there is one.
        std::function<void(const QString& path)> activate;
        std::function<void(const QString& url)> openURL;
        std::shared_ptr<Pasteboard> pasteboard;
        std::shared_ptr<DesktopApps> desktopApps;
        std::optional<QString> home;
        std::optional<QString> ledgerDirectory;
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // Where the rows come from and what a restart acts on; none: the machine, through the
        // members above.
        std::shared_ptr<RestartSource> source;
    };

    explicit RestartController(Services services, QObject* parent = nullptr);
    ~RestartController() override;

    // Published state.
    const std::vector<AgentSession>& restartSessions() const { return restartSessions_; }
    const std::vector<DesktopAppRestart>& restartApps() const { return restartApps_; }
    const SettingsChanges::State& settingsChanges() const { return settingsChanges_; }
    const std::optional<QString>& confirmingRestart() const { return confirmingRestart_; }
    bool confirmingRestartAll() const { return confirmingRestartAll_; }
    const std::optional<QString>& hoveredRestart() const { return hoveredRestart_; }
    const std::set<QString>& restartingSessions() const { return restartingSessions_; }
    const std::optional<QString>& restartNote() const { return restartNote_; }
    const std::optional<RefusedTerminal>& refusedTerminal() const { return refusedTerminal_; }
    // Not published.
    const QDateTime& restartNoteAt() const { return restartNoteAt_; }
    bool scanningSessions() const { return scanningSessions_; }
    // How many scans have started.
    int scansStarted() const { return scansStarted_; }
    const std::optional<QDateTime>& settingsStamp() const { return settingsStamp_; }
    const std::optional<QString>& restartSignals() const { return restartSignals_; }
    const std::optional<QDateTime>& signalsStamp() const { return signalsStamp_; }
    bool isWatchingRefusal() const { return static_cast<bool>(refusalWatch_); }

    // The five-second step: whether a scan is due (the panel shows, rows are listed, or the
    // ledger or the signal folder changed since the last scan), and then starts it.
    bool scanIsDue(bool panelVisible) const;
    void tick(bool panelVisible);
    void scanSessions();

    void setHoveredRestart(const std::optional<QString>& id);
    // The preview model's sample of what waits for a restart (taken only by a sample source).
    void showPreview(std::vector<AgentSession> sessions, std::vector<DesktopAppRestart> apps,
                     SettingsChanges::State ledger);
    // The panel closed: no restart waits for its second click and none is hovered.
    void dismissConfirmations();
    void setRestartNote(const std::optional<QString>& note);
    void copyResumeCommand(const AgentSession& session);
    void requestRestart(const AgentSession& session);
    void requestRestart(const DesktopAppRestart& app);
    void restartSession(const AgentSession& session);
    // For a session in a terminal the app cannot type into: quit it and resume it in a new
    // terminal window, at once (the user chose it from the row's menu).
    void restartInNewWindow(const AgentSession& session);
    // What the banner and the status item count: every session and desktop app listed.
    int needingRestart() const { return int(restartSessions_.size() + restartApps_.size()); }
    void restartApp(const DesktopAppRestart& app);
    std::vector<AgentSession> restartableSessions() const;
    void requestRestartAll();
    void openAutomationSettings();
    void watchRefusedTerminal();

    // The result of sorting sessions by terminal permission.
    struct Sorted {
        std::vector<AgentSession> allowed;
        std::vector<RefusedTerminal> refused;
    };

    // What a source acts through: the machine's own scan and restarts (MachineRestarts), and the
    // rows a sample shows as they are, without a scan (SampleRestarts).
    void startScan();
    void queueRestart(const AgentSession& session, bool newWindow = false);
    void queueRestartAll(const std::vector<AgentSession>& sessions);
    void startAppRestart(const DesktopAppRestart& app);
    void setRows(std::vector<AgentSession> sessions, std::vector<DesktopAppRestart> apps,
                 SettingsChanges::State ledger);

signals:
    void changed(RestartController::Field field);

private:
    QCoro::Task<void> scanTask();
    QCoro::Task<Sorted> controllable(std::vector<AgentSession> sessions);
    void showRefused(const RefusedTerminal& refusal);
    void restartAll(const std::vector<AgentSession>& sessions);
    void tellWhileQuitting(const RestartHandOff& handOff);
    QCoro::Task<void> restartOne(AgentSession session, bool newWindow);
    QCoro::Task<void> restartEach(std::vector<AgentSession> sessions);
    QCoro::Task<void> restartAppTask(DesktopAppRestart app);
    QCoro::Task<void> watch(RefusedTerminal refusal, std::shared_ptr<bool> cancelled);
    QCoro::Task<void> sleep(std::chrono::milliseconds duration);
    QCoro::Task<Environment> environment();
    void setRefusedTerminal(const std::optional<RefusedTerminal>& refusal);
    void setRestarting(std::set<QString> ids);
    // Adds the sessions to the restarting set; the note of an earlier round goes first.
    void markRestarting(const std::vector<AgentSession>& sessions);
    void unmarkRestarting(const QString& id);
    void setConfirmingRestart(const std::optional<QString>& id);
    // The second click on the same row restarts it; the first arms it for 5 s.
    void confirmOrArm(const QString& id, const std::function<void()>& restart);
    void setConfirmingRestartAll(bool on);
    void paste(const QString& text);
    QString home() const;
    QString ledgerDirectory() const;
    QDateTime now() const;

    Services services_;
    // Lets a test list rows without a scan.
    friend struct RestartControllerTestAccess;
    std::vector<AgentSession> restartSessions_;
    std::vector<DesktopAppRestart> restartApps_;
    SettingsChanges::State settingsChanges_;
    std::optional<QString> confirmingRestart_;
    bool confirmingRestartAll_ = false;
    std::optional<QString> hoveredRestart_;
    std::set<QString> restartingSessions_;
    std::optional<QString> restartNote_;
    QDateTime restartNoteAt_;
    std::optional<RefusedTerminal> refusedTerminal_;
    bool scanningSessions_ = false;
    int scansStarted_ = 0;
    std::optional<QDateTime> settingsStamp_;
    std::optional<QString> restartSignals_;
    std::optional<QDateTime> signalsStamp_;
    int restartAllArmed_ = 0;
    std::shared_ptr<bool> refusalWatch_;
    // Restarts run one at a time and only while the controller lives.
    RestartQueue queue_;
    std::shared_ptr<bool> alive_;
};
