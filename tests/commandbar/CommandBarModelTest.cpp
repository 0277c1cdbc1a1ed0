/*
 * Drives a CommandBarModel against a small session index, a clock moved by hand and callbacks that
 * record what the model asks for. Bar ties these together: a test fills the index, opens the bar
 * or types, lets settle() drain the work in flight, and then reads the rows, the selection, the
 * notice or the recorded lists. Searches, previews and scans finish after the call that started
 * them, so reading without settling may show the old state. Sessions added or marked as running
 * show up only once the model searches, scans or hears of index progress again.
 */
#include "commandbar/CommandBarModel.h"

#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "platform/SerialQueue.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Sessions added without a harness get this prefix: the one with id "s5" is key(5),
// "claude-code:s5", in rows, picks and opened sessions.
QString key(int n) {
    return QStringLiteral("claude-code:s%1").arg(n);
}

// A model over a test index, with the outside world recorded.
struct Bar {
    TestIndex sessions;
    FakeScheduler time;
    // Guards running, so that a scan can read the set from another thread while a test replaces
    // it.
    std::mutex runningLock;
    QSet<QString> running;
    struct Opened {
        QString key;
        bool fork;
    };
    std::vector<Opened> opened;
    // What looking for a running copy of a resumed session finds, and the sessions looked for.
    SessionOpener::Found runningCopy = SessionOpener::Running::no;
    QStringList lookedFor;
    QStringList copied;
    QStringList revealed;
    std::vector<std::pair<QString, TelemetryFields>> recorded;
    // The callbacks behind these three only count, so they tell that a call was made and how
    // often, not what it would have done.
    int summaries = 0;
    int vistrelSyncs = 0;
    int closes = 0;
    // Handed to the model through deepSearchEngine and kept here too, so a test can find the
    // searches the model started and send them events by hand.
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    // Declared last so that it is destroyed first: its services capture this and write to the
    // members above, which must outlive it.
    std::unique_ptr<CommandBarModel> model;

    explicit Bar(bool deepSearch = false) {
        CommandBarModel::Services s;
        // Clock and scheduler come from one FakeScheduler, so a single advance() moves both the
        // time the model reads and the work that falls due.
        s.clock = &time.clock();
        s.scheduler = &time;
        s.runningKeys = [this] {
            std::lock_guard guard(runningLock);
            return running;
        };
        s.openSession = [this](const IndexedSession& session, bool fork, bool) {
            opened.push_back({session.key, fork});
        };
        // The task ends without suspending, so a resume that looks for a running copy is complete
        // when it returns, and tests check opened, closes and notice() without settling.
        s.bringForward = [this](IndexedSession session) -> QCoro::Task<SessionOpener::Found> {
            lookedFor << session.key;
            co_return runningCopy;
        };
        s.copy = [this](const QString& text) {
            copied << text;
        };
        s.revealFolder = [this](const QString& folder) {
            revealed << folder;
        };
        s.record = [this](const QString& action, const TelemetryFields& fields, TelemetryLevel) {
            recorded.emplace_back(action, fields);
        };
        s.sendChatKeycap = [] {
            return QStringLiteral(">");
        };
        // Does nothing: tests add sessions to the index themselves and report its progress through
        // onProgress.
        s.refreshIndex = [](SessionIndex&) {
        };
        s.writeSummaries = [this](SessionIndex&) {
            ++summaries;
        };
        s.syncVistrel = [this](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
            ++vistrelSyncs;
            co_return false;
        };
        s.deepSearchEngine = [this] {
            return engine;
        };
        model = std::make_unique<CommandBarModel>(*sessions.index, deepSearch, s);
        model->close = [this] {
            ++closes;
        };
    }
    // Work in flight may still call into this object, so it has to end before the members go.
    ~Bar() { settle(); }

    void setRunning(QSet<QString> keys) {
        std::lock_guard guard(runningLock);
        running = std::move(keys);
    }
    // Lets every search, preview and scan in flight publish.
    void settle() {
        // Results come in through this thread's event loop, so each check runs the loop first; a
        // plain wait could leave the model busy for good.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return model->idle();
        }));
        // An idle model does not mean an empty event queue. The extra passes deliver what the last
        // work posted and what its handlers post in turn.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Replaces the whole query rather than adding to it: typing "x" and then "" leaves an empty
    // query.
    void type(const QString& query) {
        model->setQuery(query);
        settle();
    }
    void open() {
        model->open();
        // On a second open the count is already above zero, so this wait passes at once and
        // settle() does the waiting.
        ASSERT_TRUE(waitUntil([&] { return vistrelSyncs > 0 || model->idle(); }));
        settle();
    }
    QStringList ids() const {
        QStringList out;
        for (const CommandBarRow& row : model->rows())
            out << row.id();
        return out;
    }
    QStringList actions() const {
        QStringList out;
        for (const auto& [action, fields] : recorded)
            out << action;
        return out;
    }
    const CommandBarRow& row(const QString& id) const {
        for (const CommandBarRow& row : model->rows())
            if (row.id() == id)
                return row;
        // A reference has no value for "not found", so an unknown id throws, which Google Test
        // reports as a failure of the running test.
        throw std::runtime_error("no such row");
    }
};

// The harness is fixed to codex, which is what a row's detail shows as "continues in Codex".
SharedChatOffer offer(const QString& id, const QString& title, const QString& sender) {
    return {id, title, QStringLiteral("codex"), sender,
            QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
}

} // namespace

TEST(CommandBarQuickSearch, WithoutWordsOffersComeFirstThenRunningThenRecentSessions) {
    Bar bar;
    // Each session is a minute older than the one before, so s0 is the newest and s0 to s39 are
    // the forty most recent.
    for (int n = 0; n < 42; ++n)
        bar.sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Session %1").arg(n),
                          .updated = 1700000000 - n * 60});
    bar.setRunning({key(5), key(12), key(41)}); // 41 is not among the 40 most recent
    bar.model->receiving()->setOffers({offer("F1", "Fix it", "Ann"), offer("F2", "Port it", "Bo")});
    bar.open(); // learns which sessions run
    bar.type("x");
    bar.type(""); // a fresh list: the selection starts at the first session

    // Two offers, the two running sessions among the forty, then the other 38 in order of age: 42
    // rows. Session 41 runs too but stays out, because running moves a session up only within the
    // forty.
    QStringList expected{"shared:F1", "shared:F2", key(5), key(12)};
    for (int n = 0; n < 40; ++n)
        if (n != 5 && n != 12)
            expected << key(n);
    EXPECT_EQ(bar.ids(), expected);
    // The selection passes over the offers to the first session, so Return does not take an offer
    // while there is a session to resume.
    EXPECT_EQ(bar.model->selection(), key(5));
    EXPECT_TRUE(bar.row(key(12)).running);
    EXPECT_FALSE(bar.row(key(0)).running);
    EXPECT_EQ(bar.row("shared:F1").detail, QStringLiteral("From Ann \u00b7 continues in Codex"));
    // This counts the indexed sessions, not the rows. Both are 42 here, but the rows include two
    // offers and leave out sessions 40 and 41.
    EXPECT_EQ(bar.model->total(), 42);

    // Only offers: the first is selected; no rows at all: nothing is.
    bar.model->receiving()->setOffers({offer("F1", "Fix it", "Ann")});
    bar.type("qqqq");
    EXPECT_EQ(bar.ids(), QStringList());
    EXPECT_EQ(bar.model->selection(), std::nullopt);
    // Matches the sender, Ann; no title holds the word. With no session left in the list, the
    // offer takes the selection.
    bar.type("ann");
    EXPECT_EQ(bar.ids(), QStringList{"shared:F1"});
    EXPECT_EQ(bar.model->selection(), "shared:F1");
}

TEST(CommandBarQuickSearch, OffersMatchWhenEveryWordStartsAWordOfTitleOrSender) {
    Bar bar;
    bar.model->receiving()->setOffers({offer("F1", "Login race", "Annabel Lee")});
    // The words may come from title and sender in any order: "lee rac" takes Lee from the sender
    // and race from the title. "ogin" and "nab" fail because they sit inside Login and Annabel,
    // and "ann zebra" because one word matching is not enough.
    const struct {
        const char* query;
        bool matches;
    } cases[] = {{"ann", true},       {"ann login", true}, {"lee rac", true},
                 {"ann ogin", false}, {"nab", false},      {"ann zebra", false}};
    for (const auto& c : cases) {
        bar.type(c.query);
        EXPECT_EQ(bar.ids().contains("shared:F1"), c.matches) << c.query;
    }
}

TEST(CommandBarQuickSearch, HitDetailsPreferAMatchingSummary) {
    Bar bar;
    // The word is in both the summary and a turn; the summary wins and carries the marks.
    bar.sessions.add({.id = "a",
                      .title = "Parser work",
                      .turns = {"fix the tokenizer", "done"},
                      .summary = "Rewrote the tokenizer loop"});
    // Only the title matches. It already shows why the row is there, so the detail is the plain
    // summary without marks.
    bar.sessions.add({.id = "b",
                      .title = "Tokenizer speed",
                      .turns = {"make it fast", "ok"},
                      .summary = "Made parsing faster"});
    // Only a turn matches, so its passage replaces the summary, which would not explain the hit.
    bar.sessions.add({.id = "c",
                      .title = "Lexer",
                      .turns = {"tokenizer crash on input", "fixed"},
                      .summary = "Crash fix"});
    bar.sessions.add({.id = "d", .title = "Misc", .turns = {"tokenizer notes", "noted"}});
    // A recent session whose summary is its title shows no detail.
    bar.sessions.add({.id = "e", .title = "Same", .summary = "Same"});
    bar.type("tokenizer");

    const QString m = QString(SessionHit::markStart), e = QString(SessionHit::markEnd);
    EXPECT_EQ(bar.row("claude-code:a").detail, "Rewrote the " + m + "tokenizer" + e + " loop");
    EXPECT_EQ(bar.row("claude-code:b").detail, "Made parsing faster");
    EXPECT_TRUE(bar.row("claude-code:c").detail.contains(m + "tokenizer" + e));
    EXPECT_NE(bar.row("claude-code:c").detail, "Crash fix");
    EXPECT_TRUE(bar.row("claude-code:d").detail.contains(m + "tokenizer" + e));
    // The whole word typed in one go counts as one use of the search.
    EXPECT_EQ(bar.actions(), QStringList({"quick_search_used"}));

    // Spaces and punctuation are no words: the recent list, and nothing more is recorded.
    bar.recorded.clear();
    bar.type("  ?! ");
    // All five sessions are back, as for an empty query.
    EXPECT_EQ(bar.ids().size(), 5);
    EXPECT_EQ(bar.row("claude-code:e").detail, QString());
    EXPECT_EQ(bar.actions(), QStringList());
}

// A word and the first letter of the next, as a person types them: the sessions with both come
// first (those with either follow, as for any query of few rows), their passages marking both,
// even where the letter begins a word in most sessions.
TEST(CommandBarQuickSearch, AWordAndTheNextWordsFirstLetterPutTheSessionsWithBothFirst) {
    Bar bar;
    bar.sessions.add({.id = "a", .title = "Deploy script", .turns = {"deploy the service", "ok"}});
    bar.sessions.add({.id = "b", .title = "Deploy notes", .turns = {"deploy to prod", "done"}});
    bar.sessions.add({.id = "c", .title = "Search speed", .turns = {"speed up search", "ok"}});
    bar.sessions.add({.id = "d", .title = "Deploy stage", .turns = {"deploy safely", "sure"}});
    bar.sessions.add({.id = "e", .title = "Sessions", .turns = {"some stuff", "fine"}});
    const QString m = QString(SessionHit::markStart), e = QString(SessionHit::markEnd);
    auto detail = [&](const char* id) {
        return bar.row(QString("claude-code:") + id).detail;
    };

    bar.type("deploy s");
    // Both sessions hold both words and their order is not promised, so the pair is sorted before
    // it is compared.
    QStringList first = bar.ids().mid(0, 2);
    first.sort();
    EXPECT_EQ(first, QStringList({"claude-code:a", "claude-code:d"}))
        << bar.ids().join(' ').toStdString();
    EXPECT_TRUE(detail("a").contains(m + "service" + e)) << detail("a").toStdString();
    EXPECT_TRUE(detail("d").contains(m + "deploy" + e)) << detail("d").toStdString();

    // One more letter separates the two: "safely" in d starts with "sa", while "script" and
    // "service" in a do not.
    bar.type("deploy sa");
    // Stops the test here on an empty list, where front() would be undefined.
    ASSERT_FALSE(bar.ids().isEmpty());
    EXPECT_EQ(bar.ids().front(), "claude-code:d") << bar.ids().join(' ').toStdString();
    EXPECT_TRUE(detail("d").contains(m + "safely" + e)) << detail("d").toStdString();
}

TEST(CommandBarQuickSearch, OnlyTheNewestQueryPublishesAndSelectionSurvivesNewRowsAbove) {
    Bar bar;
    for (int n = 0; n < 5; ++n)
        bar.sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Deploy step %1").arg(n),
                          .updated = 1700000000 - n * 60});
    bar.sessions.add({.id = "other", .title = "Unrelated"});
    int published = 0;
    QObject::connect(bar.model.get(), &CommandBarModel::rowsChanged, [&] { ++published; });
    // Set twice without settling between, so the first search is overtaken. One publishing with
    // the five Deploy rows shows that its result was dropped and not shown briefly.
    bar.model->setQuery("unrelated");
    bar.model->setQuery("deploy");
    bar.settle();
    EXPECT_EQ(published, 1);
    EXPECT_EQ(bar.ids().size(), 5);

    const QString third = bar.ids().value(2);
    // From the first row, two steps down reach the third.
    bar.model->move(2);
    ASSERT_EQ(bar.model->selection(), third);
    // A newer session appears after a refresh: the selection stays.
    bar.sessions.add({.id = "s9", .title = "Deploy step 9", .updated = 1700000100});
    // Adding to the index does not tell the model. A report with indexing false does, and makes it
    // search again.
    bar.sessions.index->onProgress({0, 1, false});
    bar.settle();
    EXPECT_TRUE(bar.ids().contains(key(9)));
    EXPECT_EQ(bar.model->selection(), third);

    // Typing again starts the selection from the top.
    bar.type("deploy step");
    EXPECT_EQ(bar.model->selection(), bar.ids().value(0));
}

TEST(CommandBarQuickSearch, MovingClampsAndThePreviewOpensOnlyAfterAKeyboardMove) {
    Bar bar;
    for (int n = 0; n < 4; ++n)
        bar.sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Session %1").arg(n),
                          .turns = {QStringLiteral("question %1").arg(n), "answer"},
                          .updated = 1700000000 - n * 60});
    bar.open();
    // Already on the first row, so the move stays there; from there five steps down stop at the
    // last of four rows and do not wrap round.
    bar.model->move(-1);
    EXPECT_EQ(bar.model->selection(), key(0));
    bar.model->move(5);
    EXPECT_EQ(bar.model->selection(), key(3));
    // An empty id clears the selection. The next move counts as if from the first row, so one step
    // lands on the second.
    bar.model->select(QString());
    bar.model->move(1);
    EXPECT_EQ(bar.model->selection(), key(1));

    bar.type("session");
    // Typing selected a row, but only a move by key makes the preview available, so the toggle is
    // refused until move() is called.
    EXPECT_FALSE(bar.model->togglePreview());
    bar.model->move(1);
    EXPECT_TRUE(bar.model->togglePreview());
    // The preview is filled in later than the toggle returns, so it is read only after settling.
    bar.settle();
    ASSERT_TRUE(bar.model->preview());
    EXPECT_EQ(bar.model->preview()->row.id(), bar.model->selection());
    // The preview follows the selection.
    bar.model->move(1);
    bar.settle();
    EXPECT_EQ(bar.model->preview()->row.id(), bar.model->selection());
    // The result says that the toggle was taken, not that a preview is open: closing returns true
    // as well.
    EXPECT_TRUE(bar.model->togglePreview());
    EXPECT_FALSE(bar.model->preview());
    // Typing closes it and takes the keyboard move back.
    EXPECT_TRUE(bar.model->togglePreview());
    bar.type("session 1");
    EXPECT_FALSE(bar.model->preview());
    EXPECT_FALSE(bar.model->canPreview());
}

TEST(CommandBarQuickSearch, ResumingCountsThePickHidesTheBarAndOpensTheSession) {
    Bar bar;
    bar.sessions.add({.id = "s0", .title = "Claude work"});
    bar.sessions.add({.harness = "opencode", .id = "o1", .title = "OpenCode work"});
    bar.open();
    ASSERT_EQ(bar.model->rows().size(), 2u);

    // Neither session has an update time, so rows are found by id and not by position.
    bar.model->select(key(0));
    // Without a row the selected one is resumed; the second argument asks for a fork.
    bar.model->resume(std::nullopt, true);
    ASSERT_EQ(bar.opened.size(), 1u);
    EXPECT_EQ(bar.opened[0].key, key(0));
    EXPECT_TRUE(bar.opened[0].fork);
    EXPECT_EQ(bar.closes, 1);
    // The pick is stored in the index, apart from the telemetry checked next.
    EXPECT_EQ(bar.sessions.picks(key(0)), 1);
    EXPECT_EQ(bar.recorded.back().first, "session_forked");
    EXPECT_EQ(bar.recorded.back().second.at("harness"), TelemetryValue(QString("claude-code")));

    // OpenCode cannot fork; positions past the end open nothing.
    bar.model->resume(bar.row("opencode:o1"), true);
    // Two rows have the positions 0 and 1, so 2 is the first one past the end. The cast picks the
    // overload that takes a position.
    bar.model->resume(qsizetype(2));
    EXPECT_EQ(bar.opened.size(), 1u);
    bar.model->resume(bar.ids().indexOf("opencode:o1"));
    ASSERT_EQ(bar.opened.size(), 2u);
    EXPECT_EQ(bar.opened[1].key, "opencode:o1");
    EXPECT_FALSE(bar.opened[1].fork);
    EXPECT_EQ(bar.recorded.back().first, "session_opened");
}

TEST(CommandBarQuickSearch, ARunningSessionIsBroughtForwardNeverStartedAgain) {
    using Running = SessionOpener::Running;
    // The bar closes when the session is opened or its window comes forward. In the other two
    // cases nothing came up, so it stays and shows a notice.
    const struct {
        SessionOpener::Found found;
        bool opened;
        int closes;
        std::optional<QString> notice;
        bool copied;
    } cases[] = {
        {Running::no, true, 1, std::nullopt, false},
        {Running::broughtForward, false, 1, std::nullopt, false},
        {Running::unreachable, false, 0,
         QStringLiteral("\u201cClaude work\u201d is running where Corvane can\u2019t bring it "
                        "forward"),
         false},
        // Perhaps open where its records do not tell: only its line is offered.
        {{Running::mayRun, "Claude Code in xterm"},
         false,
         0,
         QStringLiteral("\u201cClaude work\u201d may already be open in Claude Code in xterm. Its "
                        "resume command is copied."),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.found.running));
        // A new bar for each case, so the counts and lists start empty.
        Bar bar;
        bar.sessions.add({.id = "s0", .title = "Claude work"});
        bar.open();
        bar.runningCopy = c.found;
        bar.model->select(key(0));
        bar.model->resume();
        // The running copy is looked for once, whatever the answer, before anything is opened.
        EXPECT_EQ(bar.lookedFor, QStringList{key(0)});
        EXPECT_EQ(bar.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(bar.closes, c.closes);
        EXPECT_EQ(bar.model->notice(), c.notice);
        EXPECT_EQ(bar.copied, c.copied ? QStringList{"claude --resume s0"} : QStringList());
    }
    {
        // Resumed from elsewhere, the agent would look in the wrong project: the bar says so.
        Bar bar;
        bar.sessions.add(
            {.harness = "pi", .id = "p1", .title = "Pi work", .cwd = QString("/nowhere/gone")});
        bar.open();
        // The row is passed in, so the selection plays no part. The folder does not exist, so
        // nothing opens and the notice names the missing path.
        bar.model->resume(bar.row("pi:p1"), false);
        EXPECT_TRUE(bar.opened.empty());
        EXPECT_EQ(bar.closes, 0);
        EXPECT_EQ(bar.model->notice(),
                  QStringLiteral("The folder of \u201cPi work\u201d is gone: /nowhere/gone"));
    }
    // A fork is a new session: nothing is looked for.
    Bar bar;
    bar.sessions.add({.id = "s0", .title = "Claude work"});
    bar.open();
    // This answer would keep the session from being opened if it were asked for, so the one opened
    // session shows that a fork goes past the check.
    bar.runningCopy = Running::broughtForward;
    bar.model->select(key(0));
    bar.model->resume(std::nullopt, true);
    EXPECT_TRUE(bar.lookedFor.isEmpty());
    EXPECT_EQ(bar.opened.size(), 1u);
}

// A session started while the bar is shown is marked by the bar's own next scan, without the
// bar (or the panel) being opened again; once closed, it scans no more.
TEST(CommandBarQuickSearch, RunningMarksFollowTheScanWhileTheBarIsShown) {
    Bar bar;
    bar.sessions.add({.id = "s0", .title = "Pi work"});
    bar.open();
    EXPECT_FALSE(bar.row(key(0)).running);
    bar.setRunning({key(0)});
    bar.time.advance(CommandBarModel::runningInterval);
    // Moving the clock only starts the scan; its answer comes later, so the mark is awaited and
    // not read at once.
    ASSERT_TRUE(waitUntil([&] {
        bar.settle();
        return bar.row(key(0)).running;
    }));
    bar.model->closed();
    // Nothing runs any more, yet after three intervals the mark is still there: no scan took place
    // that could have removed it.
    bar.setRunning({});
    bar.time.advance(CommandBarModel::runningInterval * 3);
    bar.settle();
    EXPECT_TRUE(bar.row(key(0)).running);
}

TEST(CommandBarQuickSearch, SnapshotModeOnlySaysWhatItWouldOpen) {
    Bar bar;
    bar.sessions.add({.id = "s0", .title = "Fix the login race"});
    // Set before opening, so that the opening is not recorded either; recorded is expected to stay
    // empty throughout.
    bar.model->opensSessions = false;
    bar.open();
    bar.model->resume();
    EXPECT_EQ(bar.model->notice(), QStringLiteral("Would resume \u201cFix the login race\u201d"));
    EXPECT_TRUE(bar.opened.empty());
    EXPECT_TRUE(bar.recorded.empty());
    EXPECT_EQ(bar.sessions.picks(key(0)), 0);
    EXPECT_EQ(bar.closes, 0);
    // The notice lasts 1600 ms: it still shows at 1599 and is gone one millisecond later.
    bar.time.advance(1599ms);
    EXPECT_TRUE(bar.model->notice());
    bar.time.advance(1ms);
    EXPECT_FALSE(bar.model->notice());
}

TEST(CommandBarQuickSearch, OpeningAFolderNeedsTheFolderToExist) {
    Bar bar;
    const QString folder = TestEnvironment::home() + "/work/app";
    // This folder has to exist on disk, since the model checks the real file system before it
    // reveals one.
    QDir().mkpath(folder);
    // The later update time puts this session first, so the first openFolder() meets the missing
    // folder and the move by one reaches the other.
    bar.sessions.add({.id = "gone", .title = "Gone", .updated = 1700000100, .cwd = "/nowhere/x"});
    bar.sessions.add({.id = "here", .title = "Here", .cwd = folder});
    bar.open();
    bar.model->openFolder();
    EXPECT_EQ(bar.closes, 0);
    bar.model->move(1);
    bar.model->openFolder();
    EXPECT_EQ(bar.closes, 1);
    EXPECT_EQ(bar.revealed, QStringList{folder});
}

TEST(CommandBarModel, ReopeningKeepsADeepSearchConversationForLessThan1800Seconds) {
    Bar bar(true);
    bar.open();
    // The limit itself is already too long: a conversation closed for 1799 seconds comes back, one
    // closed for 1800 does not.
    for (const auto& [seconds, kept] : {std::pair{1799, true}, std::pair{1800, false}}) {
        bar.model->setQuery("what broke");
        bar.model->deep()->enter();
        ASSERT_EQ(bar.model->mode(), CommandBarModel::Mode::Deep);
        bar.model->setQuery("and then"); // a follow-up being typed
        bar.model->closed();
        bar.time.advance(std::chrono::seconds(seconds));
        // Leaves only what the reopening records, so the "opened" found below belongs to this
        // round.
        bar.recorded.clear();
        bar.open();
        EXPECT_EQ(bar.model->mode() == CommandBarModel::Mode::Deep, kept) << seconds;
        // The follow-up typed before closing shares the fate of the conversation: "and then" is
        // still there after 1799 seconds and cleared after 1800.
        EXPECT_EQ(bar.model->query().isEmpty(), !kept) << seconds;
        const auto opened = std::find_if(bar.recorded.begin(), bar.recorded.end(),
                                         [](const auto& r) { return r.first == "opened"; });
        ASSERT_NE(opened, bar.recorded.end());
        EXPECT_EQ(opened->second.at("resumed_deep_search"), TelemetryValue(kept));
        // The first round ends in deep search, so this goes back to quick search before the next
        // one enters it again.
        bar.model->deep()->leave();
    }
}

TEST(CommandBarModel, TheHostedServiceIsAskedAtMostEvery30SecondsUnlessAskedNow) {
    Bar bar;
    bar.open();
    // No time has passed since the first open, so this one does not ask again; after 31 seconds
    // the next one does.
    bar.open();
    EXPECT_EQ(bar.vistrelSyncs, 1);
    bar.time.advance(31s);
    bar.open();
    EXPECT_EQ(bar.vistrelSyncs, 2);
    // With true the request goes out at once, although no time has passed since the last one.
    bar.model->refreshVistrel(true);
    EXPECT_EQ(bar.vistrelSyncs, 3);
    // Without telemetry in the snapshot mode.
    bar.recorded.clear();
    bar.model->opensSessions = false;
    bar.open();
    EXPECT_FALSE(bar.actions().contains("opened"));
}

TEST(CommandBarModel, RefreshProgressRebuildsEveryFortyAndSummarisesThirtySecondsAfterTheEnd) {
    Bar bar;
    bar.sessions.add({.id = "s0", .title = "First"});
    int published = 0;
    QObject::connect(bar.model.get(), &CommandBarModel::rowsChanged, [&] { ++published; });
    auto report = [&](int done, bool indexing) {
        // The values are the sessions done, the total, whether indexing goes on and the number of
        // sessions in the index.
        bar.sessions.index->onProgress({done, 120, indexing, 1});
        bar.settle();
    };
    // Seven reports publish only three times, in keeping with a rebuild at 0, 40 and 80. The small
    // steps between them still update progress().
    for (int done : {0, 8, 16, 24, 32, 40, 80})
        report(done, true);
    EXPECT_EQ(published, 3);
    EXPECT_EQ(bar.model->progress(), (SessionIndex::Progress{80, 120, true, 1}));
    // The end of a refresh publishes in any case, so the last sessions show without waiting for
    // another forty.
    report(120, false);
    EXPECT_EQ(published, 4);
    EXPECT_EQ(bar.model->total(), 1);

    // A second refresh ending 10 s later moves the summary start, it does not add one.
    bar.time.advance(10s);
    report(120, false);
    bar.time.advance(29s);
    EXPECT_EQ(bar.summaries, 0);
    bar.time.advance(1s);
    EXPECT_EQ(bar.summaries, 1);
    bar.time.advance(60s);
    EXPECT_EQ(bar.summaries, 1);
}

TEST(CommandBarModel, NothingOnTheMainThreadWaitsOnTheBusyIndexQueue) {
    // A build holds the index's queue for seconds at a time: the bar opens, takes progress and
    // shows an answer meanwhile, and the figures come when the queue is free again.
    Bar bar(true);
    bar.sessions.add({.id = "s0", .title = "First"});
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    // Occupies the index's queue until release() is called or 60 s have passed; anything else
    // posted to it has to wait behind this job.
    SerialQueue::named("session-index").post([&] {
        std::unique_lock guard(lock);
        held = true;
        changed.notify_all();
        changed.wait_for(guard, 60s, [&] { return released; });
    });
    auto release = [&] {
        std::lock_guard guard(lock);
        const bool before = released;
        released = true;
        changed.notify_all();
        return !before;
    };
    {
        std::unique_lock guard(lock);
        // Waits until the job has really begun. Otherwise the calls below might run while the
        // queue is still free and show nothing.
        ASSERT_TRUE(changed.wait_for(guard, 20s, [&] { return held; }));
    }
    // Calls the model directly here and below, because Bar's open() and type() settle, and that
    // would wait for work behind the held queue.
    bar.model->open();
    bar.sessions.index->refresh([] { return SessionSources::Listings{}; }); // as opening does
    bar.sessions.index->onProgress({40, 120, true, 7});
    bar.model->setQuery("why");
    bar.model->deep()->enter();
    ASSERT_EQ(bar.engine->searches.size(), 1u);
    // The answer names a session whose details are in the index. It is shown now, and its session
    // is checked once the queue is free.
    bar.engine->searches[0]->onEvent(DeepSearchEvent::answer("Here", {{key(0), "it"}}, "Searched"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(release()) << "the main thread waited for the queue";
    EXPECT_EQ(bar.model->total(), 7); // the count the report carried
    bar.settle();
    // With the queue free the index gives its own count, one session, which replaces the 7 from
    // the report.
    EXPECT_EQ(bar.model->total(), 1);
    ASSERT_FALSE(bar.model->deep()->thread().empty());
    EXPECT_EQ(bar.model->deep()->thread().back().sessions.size(), 1u);
}

TEST(CommandBarModel, RunningMarksFollowTheScanKeepingTheSelection) {
    Bar bar;
    for (int n = 0; n < 3; ++n)
        bar.sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Session %1").arg(n),
                          .updated = 1700000000 - n * 60});
    bar.open();
    bar.model->move(2);
    ASSERT_EQ(bar.model->selection(), key(2));
    // The scan moves the third row to the top. The selection holds on to the session and not the
    // position, so it moves along with it.
    bar.setRunning({key(2)});
    bar.open();
    EXPECT_EQ(bar.ids(), QStringList({key(2), key(0), key(1)}));
    EXPECT_TRUE(bar.row(key(2)).running);
    EXPECT_EQ(bar.model->selection(), key(2));
}
