#pragma once

#include "commandbar/CommandBarRow.h"
#include "commandbar/DeepSearchMessage.h"
#include "commandbar/SendDraft.h"
#include "commandbar/SessionPreview.h"
#include "deepsearch/DeepSearchEngine.h"
#include "index/SessionIndex.h"
#include "index/SessionOpener.h"
#include "platform/Scheduler.h"
#include "share/SharedChatOffer.h"
#include "telemetry/TelemetryValue.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <qcorotask.h>
#include <vector>

class Clock;
class CommandBarDeepSearch;
class CommandBarSendMode;
class SlackShare;

// The one model behind the command bar: quick search over the session index as the person
// types, the selection and preview, opening a session, and the refreshes it schedules. Deep
// Search and sending a chat are modes it owns (CommandBarDeepSearch, CommandBarSendMode). Main
// thread only; searches, previews, counts, look-ups and the running-session scan run on blocking
// threads (the main thread never waits on the index's queue) and publish only while the counter
// they took is still current.
class CommandBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int mode READ modeIndex NOTIFY modeChanged)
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

public:
    enum class Mode { quick, deep, send };
    static constexpr std::chrono::seconds deepResumeWindow{1800};

    struct OpeningChat {
        QString harness;
        QString title;
        std::optional<QString> failure;
        bool operator==(const OpeningChat&) const = default;
    };

    // What the model calls outside itself; empty members take the app's own.
    struct Services {
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        // Index keys of the agent sessions running now; blocking, called off the main thread.
        std::function<QSet<QString>()> runningKeys;
        std::function<void(const IndexedSession&, bool fork, bool inApp)> openSession;
        // Shows a running copy of the session where it runs, before anything is opened.
        std::function<QCoro::Task<SessionOpener::Running>(IndexedSession)> bringForward;
        std::function<void(const QString& folder)> revealFolder;
        std::function<void(const QString& action, const TelemetryFields&, TelemetryLevel)> record;
        // The trackpad's commit feedback.
        std::function<void()> commitFeedback;
        std::function<QString()> sendChatKeycap;
        // Starts a refresh of the index from every local transcript source.
        std::function<void(SessionIndex&)> refreshIndex;
        // Starts the summary writer over the index (it does nothing when it runs already).
        std::function<void(SessionIndex&)> writeSummaries;
        // Files the hosted agent service's sessions into the index; true when it changed. It
        // stops early once `cancelled` answers true (the sync was stopped).
        std::function<QCoro::Task<bool>(SessionIndex&, std::function<bool()> cancelled)>
            syncVistrel;
        // A Slack connection is configured for the connectors bridge.
        std::function<bool()> bridgeSetUp;
        // Starts the connectors bridge ahead of the first Slack call.
        std::function<void()> prepareBridge;
        // Asks Slack for the chats shared with the person; empty: the sharing service's inbox.
        std::function<void(CommandBarModel&)> fetchOffers;
        // The Slack sharing service sends, looks people up and receives through.
        SlackShare* slack = nullptr;
        // Opens a link with the desktop's handler (the Slack message of a sent chat).
        std::function<void(const QUrl&)> openLink;
        // The Deep Search engine that can run here now: the agent engine once it is set up,
        // else keyword matches.
        std::function<std::shared_ptr<DeepSearchEngine>()> deepSearchEngine;
        // Sets the agent engine up for the signed-in account (blocking; after a failure it
        // holds off and answers false at once).
        std::function<bool()> setUpDeepSearch;
    };

    CommandBarModel(SessionIndex& index, bool deepSearchAvailable, Services services);
    ~CommandBarModel() override;

    // ---- Published state ----
    const QString& query() const { return query_; }
    void setQuery(const QString& text);
    Mode mode() const { return mode_; }
    int modeIndex() const { return int(mode_); }
    const std::vector<CommandBarRow>& rows() const { return rows_; }
    const std::optional<QString>& selection() const { return selection_; }
    QString selectionID() const { return selection_.value_or(QString()); }
    // A click on a row.
    void select(const QString& id);
    const SessionIndex::Progress& progress() const { return progress_; }
    int progressDone() const { return progress_.done; }
    int progressTotal() const { return progress_.total; }
    bool indexing() const { return progress_.indexing; }
    int total() const { return total_; }
    const std::vector<DeepSearchMessage>& thread() const;
    const std::optional<SendDraft>& send() const;
    bool chatDetailsShown() const;
    const std::vector<SharedChatOffer>& offers() const { return offers_; }
    void setOffers(std::vector<SharedChatOffer> offers);
    const std::optional<QString>& notice() const { return notice_; }
    QString noticeText() const { return notice_.value_or(QString()); }
    const std::optional<SessionPreview>& preview() const { return preview_; }
    bool canPreview() const { return canPreview_; }
    int focusToken() const { return focusToken_; }
    const QString& sendHintKey() const { return sendHintKey_; }
    const std::vector<CommandBarRow>& quickRows() const { return quickRows_; }

    // ---- Other state ----
    SessionIndex& index() const { return index_; }
    bool deepSearchAvailable() const { return deepSearchAvailable_; }
    Mode sendOrigin() const;
    const std::optional<OpeningChat>& opening() const { return opening_; }
    void setOpening(const std::optional<OpeningChat>& chat);
    QDateTime now() const;
    // False only while the preview mode renders pictures: rows then only say what they would do.
    bool opensSessions = true;
    std::function<void()> close = [] {
    };
    std::function<void(const std::optional<OpeningChat>&)> openingChanged =
        [](const std::optional<OpeningChat>&) {
        };

    // ---- Derived ----
    std::optional<CommandBarRow> selected() const;
    bool deepWorking() const;
    bool canSend() const;
    bool canSendSelected() const;
    bool isSending() const;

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

    // ---- Deep Search and sending, handed to the modes ----
    void enterDeep();
    void ask();
    void stopDeep();
    void leaveDeep();
    // One event of the search that the agent message with this id is waiting for.
    void receive(const DeepSearchEvent& event, int messageID);
    // The rows become the cards of the whole thread, each once, where it was named last.
    void showCards(const std::optional<QString>& selecting);
    DeepSearchEngine& engine() const;
    void enterSend();
    // The candidates for the query while choosing; run on every query change in send mode.
    void findPeople();
    void movePerson(int step);
    void choose(const std::optional<SlackPerson>& person = std::nullopt);
    void changePerson();
    void deliver();
    void openInSlack();
    void leaveSend();
    // The pointer over the chat being sent shows its details after the delay; leaving hides them.
    void hoverChat(bool over, std::chrono::milliseconds after = std::chrono::milliseconds(250));

    // ---- Shared chats ----
    // Receives an offered chat as a local session and opens it; one at a time. `inApp`: it came
    // as a link, so the "opening" line shows its progress.
    void receive(const SharedChatOffer& offer, bool inApp = false);

    // ---- Refreshes ----
    void refreshSendHintKey();
    void refreshVistrel(bool now = false);
    void stopVistrelSync();
    void refreshOffers(bool now = false);
    void flash(const QString& text, std::chrono::milliseconds duration);
    void cancelPendingSummaries();

    // Whether no background work of the model still runs or waits to publish its result.
    bool idle() const;

signals:
    void queryChanged();
    void modeChanged();
    void rowsChanged();
    void quickRowsChanged();
    void selectionChanged();
    void totalChanged();
    void progressChanged();
    void threadChanged();
    void sendChanged();
    void noticeChanged();
    void previewChanged();
    void canPreviewChanged();
    void focusTokenChanged();
    void sendHintKeyChanged();
    void offersChanged();

private:
    friend class CommandBarDeepSearch;
    friend class CommandBarSendMode;

    // Background work that reads the index. The model waits for it when it goes, so no job
    // outlives the index it was given.
    struct Jobs {
        std::mutex lock;
        std::condition_variable done;
        int running = 0;
        void begin();
        void end();
        void wait();
    };

    void startSearch(bool keepSelection);
    void show(std::vector<CommandBarRow> rows, bool keepSelection);
    void showPreview();
    void setMode(Mode mode);
    void setSelection(const std::optional<QString>& id);
    void setPreview(std::optional<SessionPreview> preview);
    void setCanPreview(bool can);
    void setNotice(const std::optional<QString>& text);
    void setTotal(int total);
    void recount();
    void scheduleSummaries(std::chrono::seconds delay);
    void markRunning();
    void record(const QString& action, const TelemetryFields& fields = {});

    static QCoro::Task<void> runSearch(QPointer<CommandBarModel> self, int generation,
                                       QString query, QSet<QString> running,
                                       std::vector<SharedChatOffer> offers, bool keepSelection);
    static QCoro::Task<void> buildPreview(QPointer<CommandBarModel> self, int generation,
                                          CommandBarRow row, QString query);
    static QCoro::Task<void> scanRunning(QPointer<CommandBarModel> self);
    static QCoro::Task<void> resumeOrBringForward(QPointer<CommandBarModel> self,
                                                  IndexedSession session);
    static QCoro::Task<void> countSessions(QPointer<CommandBarModel> self);
    static QCoro::Task<void> reopenReceived(QPointer<CommandBarModel> self, SharedChatOffer offer,
                                            QString key);
    void fetch(const SharedChatOffer& offer, bool inApp);
    static QCoro::Task<void> syncVistrel(QPointer<CommandBarModel> self);
    static QCoro::Task<void> fetchInbox(QPointer<CommandBarModel> self);
    static QCoro::Task<void> receiveChat(QPointer<CommandBarModel> self, SharedChatOffer offer,
                                         QString source, bool inApp);

    SessionIndex& index_;
    bool deepSearchAvailable_;
    Services services_;
    std::shared_ptr<Jobs> jobs_;
    // Worker results not yet handed back on this thread.
    int publishing_ = 0;

    QString query_;
    Mode mode_ = Mode::quick;
    std::vector<CommandBarRow> rows_;
    std::optional<QString> selection_;
    SessionIndex::Progress progress_;
    int total_ = 0;
    std::vector<SharedChatOffer> offers_;
    std::optional<QString> notice_;
    std::optional<SessionPreview> preview_;
    bool canPreview_ = false;
    int focusToken_ = 0;
    QString sendHintKey_;
    std::vector<CommandBarRow> quickRows_;

    std::optional<OpeningChat> opening_;
    int generation_ = 0;
    // The generation of the latest search, read by the searches running off this thread.
    std::shared_ptr<std::atomic<int>> latestSearch_ = std::make_shared<std::atomic<int>>(0);
    int previewGeneration_ = 0;
    int countGeneration_ = 0;
    bool recordedQuickSearch_ = false;
    QSet<QString> running_;
    QDateTime closedAt_;
    int noticeGeneration_ = 0;
    Scheduler::Handle summaryWork_;
    QDateTime askedVistrel_;
    bool vistrelSyncing_ = false;
    int vistrelEpoch_ = 0;
    QDateTime askedSlack_;
    bool receiving_ = false;
    std::unique_ptr<CommandBarDeepSearch> deep_;
    std::unique_ptr<CommandBarSendMode> sendMode_;
};
