/*
 * Builds what the command bar tests run on: a session index in a database file under the test
 * environment's home, and controller services whose hooks do nothing or give fixed answers.
 * Sessions go in through SessionIndex itself, while pick counts are read back over a separate
 * read-only SQLite connection. The conversation services start from the quiet ones and replace
 * only what Deep Search and the bridge need.
 */
#include "CommandBarTestKit.h"

#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The header declares path before index, so path is ready when the index is built from it;
// swapping the two members would break this.
TestIndex::TestIndex()
    : path(TestEnvironment::home() + QStringLiteral("/index/sessions.db")),
      index(std::make_unique<SessionIndex>(path)) {}

TestIndex::~TestIndex() = default;

void TestIndex::add(const Session& s) {
    SessionDocument d;
    d.harness = s.harness;
    d.sessionID = s.id;
    d.title = s.title;
    d.cwd = s.cwd;
    d.origin = s.origin;
    d.started = QDateTime::fromSecsSinceEpoch(s.updated - 60, Qt::UTC);
    d.updated = QDateTime::fromSecsSinceEpoch(s.updated, Qt::UTC);
    for (qsizetype i = 0; i < s.turns.size(); ++i)
        d.turns.push_back({i % 2 == 0 ? "user" : "assistant", s.turns[i]});
    index->apply(s.harness, std::nullopt, {{d, QStringLiteral("stamp")}});
    // An empty summary is still a set optional, so it is stored too; only nullopt skips this call.
    if (s.summary)
        index->setSummaries({{s.harness + ":" + s.id, qint64(d.turns.size()), *s.summary}});
}

int TestIndex::picks(const QString& key) const {
    index->count(); // runs after the writes already queued
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT picks FROM sessions WHERE key = ?", -1, &statement, nullptr);
    const QByteArray bound = key.toUtf8();
    sqlite3_bind_text(statement, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    // -1 means no row came back, which keeps an unknown key apart from a session with 0 picks.
    const int picks = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return picks;
}

CommandBarController::Services quietServices(FakeScheduler& time) {
    CommandBarController::Services services;
    // Scheduler and clock are kept as pointers into `time`, so it must outlive the services.
    services.scheduler = &time;
    services.model.clock = &time.clock();
    services.model.runningKeys = [] {
        return QSet<QString>();
    };
    // Nothing runs, as runningKeys says.
    services.model.bringForward = [](IndexedSession) -> QCoro::Task<SessionOpener::Found> {
        co_return SessionOpener::Running::no;
    };
    services.model.copy = [](const QString&) {
    };
    services.model.refreshIndex = [](SessionIndex&) {
    };
    services.model.syncVistrel = [](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
        co_return false;
    };
    services.model.record = [](const QString&, const TelemetryFields&, TelemetryLevel) {
    };
    return services;
}

CommandBarController::Services conversationServices(FakeScheduler& time,
                                                    std::shared_ptr<DeepSearchEngine> engine) {
    CommandBarController::Services services = quietServices(time);
    services.model.bridgeSetUp = [] {
        return true;
    };
    services.model.prepareBridge = [] {
    };
    // The hook holds its own share of the engine and hands out the same one on each call.
    services.model.deepSearchEngine = [engine] {
        return engine;
    };
    return services;
}
