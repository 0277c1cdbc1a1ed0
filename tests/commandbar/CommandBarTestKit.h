#pragma once

#include "commandbar/CommandBarController.h"
#include "deepsearch/DeepSearchEngine.h"
#include "index/SessionIndex.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A session index of the test's own, filled with made-up sessions.
struct TestIndex {
    TestIndex();
    ~TestIndex();

    struct Session {
        QString harness = QStringLiteral("claude-code");
        QString id;
        QString title;
        // The person's and the agent's turns, alternating from the person.
        QStringList turns{QStringLiteral("hello"), QStringLiteral("hi")};
        qint64 updated = 1700000000; // seconds since 1970
        std::optional<QString> cwd;
        std::optional<QString> summary;
        std::optional<QString> origin;
    };
    void add(const Session& session);
    // The pick count stored for a session, once the index's queued writes are done.
    int picks(const QString& key) const;

    QString path;
    std::unique_ptr<SessionIndex> index;
};

class FakeScheduler;

// A controller's services for the view tests: fake time, no running sessions, no index refresh
// and no telemetry.
CommandBarController::Services quietServices(FakeScheduler& time);
// Those services with Slack's bridge set up and Deep Search asking `engine`, so that every
// stage of the bar can be reached.
CommandBarController::Services conversationServices(FakeScheduler& time,
                                                    std::shared_ptr<DeepSearchEngine> engine);
