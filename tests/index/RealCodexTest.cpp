// Codex from the npm registry, run as an app-server for a client of its protocol, offline: the
// thread such a client starts names no thread source, and Codex writes its log database every
// few seconds while it idles.
#include "index/SessionIndex.h"
#include "index/SessionSources.h"
#include "index/SessionSyncScheduler.h"
#include "platform/Json.h"
#include "sessions/SessionIDs.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The app server, spoken to one JSON-RPC line at a time.
class AppServer {
public:
    AppServer(const QString& codex, const QString& home, const QString& work) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(work);
        // Standard output then carries protocol lines alone: anything written to standard error
        // goes to the null device and never reaches the parser in request().
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(codex, {"app-server"});
    }
    // Closing the write channel ends the server's input before it is asked to terminate. It is
    // killed only if it still runs after 10 seconds, and the last wait reaps it before process_ is
    // destroyed.
    ~AppServer() {
        process_.closeWriteChannel();
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(10000);
    }
    bool started() { return process_.waitForStarted(30000); }

    // A notification carries no id, so no answer is awaited.
    void notify(const char* method) {
        send(Json::object({{"jsonrpc", Json("2.0")}, {"method", Json(method)}}));
    }
    // The result of a request; none on an error or when no answer came.
    std::optional<Json> request(const char* method, Json params) {
        // Ids count up from 1, so an answer can be matched to its own request.
        const long long id = ++id_;
        send(Json::object({{"jsonrpc", Json("2.0")},
                           {"id", Json(id)},
                           {"method", Json(method)},
                           {"params", std::move(params)}}));
        std::optional<Json> result;
        waitUntil(
            [&] {
                // Only whole lines are taken; a partly received one stays buffered until a later
                // round.
                while (process_.canReadLine()) {
                    const QByteArray line = process_.readLine().trimmed();
                    try {
                        Json message = Json::parse(line.toStdString());
                        const Json* answered = message.find("id");
                        // Notifications have no id and a late answer to an earlier request has a
                        // lower one, so both are read and dropped.
                        if (answered && answered->isNumber() && answered->toInteger() == id) {
                            if (const Json* value = message.find("result"))
                                result = *value;
                            // An error answer also ends the wait, leaving the result empty, so a
                            // refused request does not use up the 60 seconds.
                            return true;
                        }
                    } catch (const JsonError&) {
                    }
                }
                // Blocks for at most 50 ms while QProcess moves data both ways, which also sends
                // out what send() has queued.
                process_.waitForReadyRead(50);
                return false;
            },
            60s);
        return result;
    }

private:
    void send(const Json& message) {
        process_.write(QByteArray::fromStdString(message.write()) + "\n");
    }

    QProcess process_;
    long long id_ = 0;
};

} // namespace

TEST(RealCodex, AnAppServerThreadIsIndexedAndItsIdleLogNeverHoldsTheSyncBack) {
    const QString codex = QString::fromLocal8Bit(qgetenv("CORVANE_SOURCE_DIR")) +
                          "/tests/npm/node_modules/.bin/codex";
    if (!QFileInfo(codex).isExecutable())
        GTEST_SKIP() << "Codex from npm is not installed (tests/npm/node_modules); scripts/setup "
                        "installs it";
    const QString home = TestEnvironment::home();
    const QString work = home + "/work";
    QDir().mkpath(work);
    AppServer server(codex, home, work);
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.request(
        "initialize", Json::object({{"clientInfo", Json::object({{"name", Json("probe")},
                                                                 {"version", Json("1")}})}})));
    // Sent only after the answer to initialize, and before the first thread request.
    server.notify("initialized");
    // No threadSource: the thread's row keeps none.
    const auto thread = server.request("thread/start", Json::object({{"cwd", Json(work)}}));
    ASSERT_TRUE(thread && thread->find("thread"));
    const QString id = thread->find("thread")->find("id")->toQString();
    auto message = [](const char* role, const char* kind, const char* text) {
        return Json::object(
            {{"type", Json("message")},
             {"role", Json(role)},
             {"content",
              Json::array({Json::object({{"type", Json(kind)}, {"text", Json(text)}})})}});
    };
    ASSERT_TRUE(server.request(
        "thread/inject_items",
        Json::object({{"threadId", Json(id)},
                      {"items", Json::array({message("user", "input_text", "zanzibar harbour"),
                                             message("assistant", "output_text", "moored")})}})));
    const Environment environment{{"HOME", home}};
    const QString threads = SessionIDs::codexDatabase(home, environment);
    // The row is polled for, since an answered request does not show that the database is written
    // yet. A failed read counts as not yet, and the count is compared as text.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto rows =
                SessionIDs::rows(threads, std::nullopt,
                                 "SELECT count(*) FROM threads WHERE id = ? AND thread_source IS "
                                 "NULL",
                                 {id});
            return rows && !rows->empty() && rows->front().value(0) == "1";
        },
        60s));

    SessionIndex index(home + "/index/sessions.db");
    // The search must come after waitForRefresh(), or it could run before the thread is indexed.
    index.refresh([&] { return SessionSources::all(home, environment); });
    index.waitForRefresh();
    const auto hits = index.search("zanzibar");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].session.key, "codex:" + id);

    // Idle, Codex writes its log database every few seconds: none of those writes starts or
    // restarts the sync's wait.
    const QString log = SessionIDs::codexHome(home, environment) + "/logs_2.sqlite-wal";
    // These count batches of changes, not paths: a batch naming the log and one other file goes to
    // others.
    std::atomic<int> logOnly{0}, others{0};
    FakeScheduler time;
    int local = 0;
    SessionSyncScheduler::Settings settings;
    settings.watcher = [&](const QString& root, SessionSyncScheduler::Changed changed) {
        return SessionSyncScheduler::inotifyWatcher()(root, [&, changed](const QStringList& p) {
            // The change is passed on before it is counted, so once the test sees a counter rise
            // the scheduler has already been told.
            changed(p);
            ++(std::all_of(p.begin(), p.end(), [&](const QString& path) { return path == log; })
                   ? logOnly
                   : others);
        });
    };
    SessionSyncScheduler scheduler([&] { ++local; }, [] {}, settings, time);
    scheduler.start();
    // A write made before the watch stands would raise neither counter.
    ASSERT_TRUE(waitUntil([&] { return scheduler.watches() >= 1; }));
    EXPECT_TRUE(scheduler.watched().contains(SessionIDs::codexHome(home, environment)));
    // One round may take in several batches: if logOnly goes from 0 to 2 during the wait, seen
    // becomes 2 and the loop ends.
    for (int seen = 0; seen < 2;) {
        // What the thread's own writes set waiting is over first.
        time.advance(5s);
        // Read before the wait, so that another file's change during this round can account for a
        // pending sync.
        const int before = others;
        // This wait runs in real time, as Codex writes by its own clock; the scheduler's fake time
        // stands still meanwhile.
        ASSERT_TRUE(waitUntil([&] { return logOnly > seen; }, 60s));
        seen = logOnly;
        // Lets whatever the change queued on this thread run before the delay is read.
        QCoreApplication::processEvents();
        // No timer at all reads as an hour, so not waiting; a timer due in 2 seconds counts as
        // waiting, one due in 10 minutes does not.
        const bool waiting = time.nextDelay().value_or(1h) <= 5s;
        // Fails only if a sync is pending and others has not moved, say 3 before and 3 after,
        // which leaves the log's write as the cause.
        EXPECT_TRUE(!waiting || others > before) << "a write of Codex's log restarted the wait";
    }
}
