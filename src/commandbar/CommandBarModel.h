#pragma once

#include "commandbar/CommandBarDeepSearch.h"
#include "commandbar/CommandBarMode.h"
#include "commandbar/CommandBarQuickSearch.h"
#include "commandbar/CommandBarReceive.h"
#include "commandbar/CommandBarRow.h"
#include "commandbar/CommandBarSendMode.h"
#include "commandbar/CommandBarServices.h"
#include "commandbar/CommandBarSurface.h"
#include "commandbar/OpeningChat.h"
#include "commandbar/SessionPreview.h"
#include "index/SessionIndex.h"
#include "platform/Scheduler.h"
#include "share/SharedChatOffer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class CommandBarJobs;

// The one model behind the command bar: the query, the mode, the rows and their selection, the
// preview, opening a session, and the refreshes it schedules. Its modes are types of their own
// (CommandBarQuickSearch, CommandBarDeepSearch, CommandBarSendMode, and receiving shared chats in
// CommandBarReceive) that change the bar only through CommandBarSurface; it publishes for them.
// Their commands are theirs: callers (and QML) reach each mode through its property.
// Main thread only; searches, previews, counts, look-ups and the running-session scan run on
// blocking threads (the main thread never waits on the index's queue) and publish only while the
// counter they took is still current.
class CommandBarModel : public QObject, private CommandBarSurface {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the controller")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(CommandBarModes::Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString selection READ selectionID WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(int progressDone READ progressDone NOTIFY progressChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY progressChanged)
    Q_PROPERTY(bool indexing READ indexing NOTIFY progressChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY canPreviewChanged)
    Q_PROPERTY(int focusToken READ focusToken NOTIFY focusTokenChanged)
    Q_PROPERTY(QString sendHintKey READ sendHintKey NOTIFY sendHintKeyChanged)
    Q_PROPERTY(bool deepSearchAvailable READ deepSearchAvailable CONSTANT)
    Q_PROPERTY(CommandBarQuickSearch* quick READ quick CONSTANT)
    Q_PROPERTY(CommandBarDeepSearch* deep READ deep CONSTANT)
    Q_PROPERTY(CommandBarSendMode* sendMode READ sendMode CONSTANT)
    Q_PROPERTY(CommandBarReceive* receiving READ receiving CONSTANT)

public:
    using Mode = CommandBarMode;
    using OpeningChat = ::OpeningChat;
    using Services = CommandBarServices;
    static constexpr std::chrono::seconds deepResumeWindow{1800};
    // How often the running sessions are scanned again while the bar is shown.
    static constexpr std::chrono::seconds runningInterval{5};

    CommandBarModel(SessionIndex& index, bool deepSearchAvailable, Services services);
    ~CommandBarModel() override;

    // ---- Published state ----
    const QString& query() const override { return query_; }
    void setQuery(const QString& text) override;
    Mode mode() const override { return mode_; }
    const std::vector<CommandBarRow>& rows() const { return rows_; }
    const std::optional<QString>& selection() const override { return selection_; }
    QString selectionID() const { return selection_.value_or(QString()); }
    // A click on a row.
    void select(const QString& id);
    const SessionIndex::Progress& progress() const { return progress_; }
    int progressDone() const { return progress_.done; }
    int progressTotal() const { return progress_.total; }
    bool indexing() const { return progress_.indexing; }
    int total() const { return total_; }
    const std::optional<QString>& notice() const { return notice_; }
    QString noticeText() const { return notice_.value_or(QString()); }
    const std::optional<SessionPreview>& preview() const { return preview_; }
    bool canPreview() const { return canPreview_; }
    int focusToken() const { return focusToken_; }
    const QString& sendHintKey() const { return sendHintKey_; }
    const std::vector<CommandBarRow>& quickRows() const override;

    // ---- The modes ----
    CommandBarQuickSearch* quick() const { return quick_.get(); }
    CommandBarDeepSearch* deep() const { return deep_.get(); }
    CommandBarSendMode* sendMode() const { return sendMode_.get(); }
    CommandBarReceive* receiving() const { return receiving_.get(); }

    // ---- Other state ----
    SessionIndex& index() const { return index_; }
    bool deepSearchAvailable() const { return deepSearchAvailable_; }
    const std::optional<OpeningChat>& opening() const override { return opening_; }
    void setOpening(const std::optional<OpeningChat>& chat) override;
    QDateTime now() const override;
    // False only while the preview mode renders pictures: rows then only say what they would do.
    bool opensSessions = true;
    std::function<void()> close = [] {
    };
    std::function<void(const std::optional<OpeningChat>&)> openingChanged =
        [](const std::optional<OpeningChat>&) {
        };

    // ---- Derived ----
    std::optional<CommandBarRow> selected() const override;
    bool canSend() const;
    bool canSendSelected() const override;

    // ---- Showing and hiding ----
    void open();
    void closed();

    // ---- Quick search, selection, preview, opening ----
    void move(int step);
    bool togglePreview();
    void closePreview();
    void resume(const std::optional<CommandBarRow>& row = std::nullopt, bool fork = false);
    void resume(qsizetype position);
    void openFolder();

    // ---- Refreshes ----
    void refreshSendHintKey();
    void refreshVistrel(bool now = false);
    void stopVistrelSync();
    void refreshOffers(bool now = false) override;
    void flash(const QString& text, std::chrono::milliseconds duration) override;
    void cancelPendingSummaries();

    // Whether no background work of the model still runs or waits to publish its result.
    bool idle() const;

signals:
    void queryChanged();
    void modeChanged();
    void rowsChanged();
    void selectionChanged();
    void totalChanged();
    void progressChanged();
    void noticeChanged();
    void previewChanged();
    void canPreviewChanged();
    void focusTokenChanged();
    void sendHintKeyChanged();

private:
    // The bar as its modes see it.
    void setMode(Mode mode) override;
    void show(std::vector<CommandBarRow> rows, bool keepSelection) override;
    void setSelection(const std::optional<QString>& id) override;
    void search(bool keepSelection) override;
    bool isRunning(const QString& key) const override { return running_.contains(key); }
    void hidePreview() override;
    void announce(const QString& text) override;
    void clearNotice() override { setNotice(std::nullopt); }
    bool acts() const override { return opensSessions; }
    void record(const QString& action, const TelemetryFields& fields = {}) override;
    void dismiss() override { close(); }

    void showPreview();
    void setPreview(std::optional<SessionPreview> preview);
    void setCanPreview(bool can);
    void setNotice(const std::optional<QString>& text);
    void setTotal(int total);
    void recount();
    void scheduleSummaries(std::chrono::seconds delay);
    void markRunning();

    static QCoro::Task<void> buildPreview(QPointer<CommandBarModel> self, int generation,
                                          CommandBarRow row, QString query);
    static QCoro::Task<void> scanRunning(QPointer<CommandBarModel> self);
    static QCoro::Task<void> resumeOrBringForward(QPointer<CommandBarModel> self,
                                                  IndexedSession session);
    static QCoro::Task<void> countSessions(QPointer<CommandBarModel> self);
    static QCoro::Task<void> syncVistrel(QPointer<CommandBarModel> self);

    SessionIndex& index_;
    bool deepSearchAvailable_;
    Services services_;
    std::shared_ptr<CommandBarJobs> jobs_;

    QString query_;
    Mode mode_ = Mode::Quick;
    std::vector<CommandBarRow> rows_;
    std::optional<QString> selection_;
    SessionIndex::Progress progress_;
    int total_ = 0;
    std::optional<QString> notice_;
    std::optional<SessionPreview> preview_;
    bool canPreview_ = false;
    int focusToken_ = 0;
    QString sendHintKey_;

    std::optional<OpeningChat> opening_;
    int previewGeneration_ = 0;
    int countGeneration_ = 0;
    QSet<QString> running_;
    QDateTime closedAt_;
    int noticeGeneration_ = 0;
    Scheduler::Handle summaryWork_;
    Scheduler::Handle runningWatch_;
    bool shown_ = false;
    QDateTime askedVistrel_;
    bool vistrelSyncing_ = false;
    int vistrelEpoch_ = 0;
    QDateTime askedSlack_;
    std::unique_ptr<CommandBarQuickSearch> quick_;
    std::unique_ptr<CommandBarDeepSearch> deep_;
    std::unique_ptr<CommandBarSendMode> sendMode_;
    std::unique_ptr<CommandBarReceive> receiving_;
};
