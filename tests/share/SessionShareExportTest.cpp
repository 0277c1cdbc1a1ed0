/*
 * Checks how a local chat is turned into a header and transcript bytes for sending. The tests
 * build real git repositories and session files under the test home, then ask for the normalized
 * remote name, the repository around a folder, and the finished export. The export relies on the
 * first two: the session's working folder leads to a repository, whose root splits off the subpath
 * and whose origin gives the remote. Failures arrive as thrown SessionShareFailure values.
 */
#include "ShareTestKit.h"
#include "share/SessionShare.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace ShareTestKit;

namespace {

TEST(SessionShareExport, RemoteNamesAgreeAcrossProtocolsAndCase) {
    // The user, the scheme and one ".git" ending are dropped, and the rest is lowered in case. A
    // port stays as a path part, so "host:2222" gives "host/2222". A closing slash is cut but
    // shields the ".git" before it, and an "@" after the host belongs to the path.
    const std::pair<const char*, const char*> cases[] = {
        {"git@github.com:Acme/App.git", "github.com/acme/app"},
        {"ssh://git@github.com/Acme/App.git", "github.com/acme/app"},
        {"SSH://GitHub.com/Acme/App", "github.com/acme/app"},
        {"https://ana@github.com/acme/app.git", "github.com/acme/app"},
        {"ssh://git@host:2222/acme/app.git", "host/2222/acme/app"},
        {"/srv/git/app.git", "srv/git/app"},
        {"https://host/acme/app.git/", "host/acme/app.git"},
        {"https://host/a@b/app", "host/a@b/app"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(SessionShare::remoteName(url), name) << url;
}

TEST(SessionShareExport, TheRepositoryOfAFolderComesFromItsGitFiles) {
    const QString home = TestEnvironment::home();
    const QString app = home + "/src/app";
    repository(app, "git@github.com:Acme/App.git");
    QDir().mkpath(app + "/services/api");
    EXPECT_EQ(SessionShare::repository(app),
              (SessionShare::Repository{app, "github.com/acme/app", ""}));
    // The closing slash must not reach the subpath, which is relative to the repository's root.
    EXPECT_EQ(SessionShare::repository(app + "/services/api/"),
              (SessionShare::Repository{app, "github.com/acme/app", "services/api"}));

    // A repository without an origin ends the walk: the folders above are not asked.
    repository(app + "/vendor/lib");
    EXPECT_FALSE(SessionShare::repository(app + "/vendor/lib"));
    EXPECT_FALSE(SessionShare::repository(home + "/elsewhere"));

    // A linked worktree reads the remotes of its main repository.
    git(app, {"worktree", "add", "-q", home + "/src/feature"});
    // The root is the worktree's own folder; only the remote is taken from the main repository.
    EXPECT_EQ(SessionShare::repository(home + "/src/feature"),
              (SessionShare::Repository{home + "/src/feature", "github.com/acme/app", ""}));

    // A submodule has remotes of its own.
    repository(home + "/upstream/widgets", "https://example.com/Acme/Widgets.git");
    git(app, {"submodule", "add", "-q", home + "/upstream/widgets", "widgets"});
    // The remote is the path the submodule was added from, not the example.com origin which that
    // upstream repository has itself.
    EXPECT_EQ(SessionShare::repository(app + "/widgets"),
              (SessionShare::Repository{app + "/widgets",
                                        SessionShare::remoteName(home + "/upstream/widgets"), ""}));
}

TEST(SessionShareExport, OnlyTheFirstUsableUrlOfTheOriginSectionCounts) {
    const QString repo = TestEnvironment::home() + "/hand";
    // In the first config the upstream section and the empty url are skipped, the next url wins
    // and the one after it is ignored. Two spaces in the section's name make it another section.
    // The third has CRLF line ends and no spaces around "=", and its value is cut at the first "="
    // alone, so "b==c" survives.
    const std::pair<QByteArray, std::optional<QString>> configs[] = {
        {"[remote \"upstream\"]\n\turl = git@up.example:x/y.git\n[remote \"origin\"]\n"
         "\turl =\n\turl = git@host:Acme/App.git\n\turl = git@other:z.git\n",
         QString("host/acme/app")},
        {"[remote  \"origin\"]\n\turl = git@host:Acme/App.git\n", std::nullopt},
        {"[remote \"origin\"]\r\n  url=https://h/a/b==c\r\n", QString("h/a/b==c")},
        {"[core]\n\turl = git@host:x.git\n", std::nullopt},
    };
    for (const auto& [config, remote] : configs) {
        write(repo + "/.git/config", config);
        // The folder "deeper" is not created by this test: the walk upwards has to work from a
        // path that does not exist.
        const auto found = SessionShare::repository(repo + "/deeper");
        EXPECT_EQ(found ? std::optional(found->remote) : std::nullopt, remote) << config.data();
    }
}

TEST(SessionShareExport, AnIndexedSessionBecomesAHeaderAndItsRawTranscript) {
    const QString home = TestEnvironment::home();
    const QString app = home + "/src/app";
    repository(app, "git@github.com:acme/app.git");
    QDir().mkpath(app + "/web");
    const QString id = "8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f";
    const QByteArray transcript = claudeTranscript(id, app + "/web");
    // The project folder "-x" does not match the session's cwd, so the transcript has to be found
    // by its id.
    write(home + "/.claude/projects/-x/" + id + ".jsonl", transcript);

    IndexedSession session;
    session.key = "claude-code:" + id;
    session.harness = "claude-code";
    session.sessionID = id;
    session.cwd = app + "/web";
    session.title = "Login form";
    session.branch = "main";
    session.turns = 2;
    session.summary = "Renewed the token.";
    const QDateTime sent = QDateTime::fromSecsSinceEpoch(1'750'000'000, QTimeZone::utc());
    const auto [chat, bytes] = SessionShare::exportSession(session, QString("Ana"), home, {}, sent);
    EXPECT_EQ(bytes, transcript);
    EXPECT_EQ(chat.remote, "github.com/acme/app");
    EXPECT_EQ(chat.subpath, "web");
    EXPECT_EQ(chat.home, home);
    EXPECT_EQ(chat.sender, "Ana");
    EXPECT_EQ(chat.summary, "Renewed the token.");
    EXPECT_EQ(chat.version, 1);
    EXPECT_FALSE(chat.imagesLeftOut);
    EXPECT_EQ(chat.sent, sent);

    // Without a cwd there is no repository to ask, yet the export still succeeds.
    session.cwd.reset();
    const auto loose = SessionShare::exportSession(session, std::nullopt, home, {}, sent).first;
    EXPECT_FALSE(loose.remote || loose.subpath || loose.sender);

    // Gives the thrown failure, or nullopt when the export went through, so an unexpected success
    // shows up as a mismatch in the comparisons below.
    const auto failure = [&](IndexedSession s) -> std::optional<SessionShareFailure> {
        try {
            SessionShare::exportSession(s, std::nullopt, home, {}, sent);
        } catch (const SessionShareFailure& f) {
            return f;
        }
        return std::nullopt;
    };
    IndexedSession other = session;
    other.sessionID = "gone";
    EXPECT_EQ(failure(other), SessionShareFailure::missing());
    // The id is still "gone" here, so the refusal of the harness has to come before the search for
    // a transcript.
    for (const char* harness : {"pi", "opencode"}) {
        other.harness = harness;
        EXPECT_EQ(failure(other), SessionShareFailure::unsupported(harness));
    }
    // A Codex thread whose rollout file is empty.
    const QString codex = home + "/.codex";
    // The thread is known but has nothing to send, which counts the same as a missing transcript.
    addCodexThread(codex, "t-empty-1", app, "");
    other.harness = "codex";
    other.sessionID = "t-empty-1";
    EXPECT_EQ(failure(other), SessionShareFailure::missing());
}

} // namespace
