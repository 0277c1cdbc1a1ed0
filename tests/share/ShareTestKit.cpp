/*
 * Builds the on-disk fixtures that the sharing tests let the session index read: real git
 * repositories, Claude Code transcripts, and Codex rollouts with their row in a state database.
 * The two transcript builders only return bytes; a test writes the Claude Code one itself, while
 * addCodexThread stores the rollout. Ids and folders are spliced into JSON and SQL as they are, so
 * they must hold no quotes or backslashes. Some tests look for the fixed texts literally, so a
 * changed sentence here has to be changed there too.
 */
#include "ShareTestKit.h"

#include "index/IndexTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace ShareTestKit {

void write(const QString& path, const QByteArray& bytes) {
    IndexTestKit::write(path, bytes);
}

// A file that cannot be opened reads as empty, so a caller cannot tell a missing file from an
// empty one.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros return from this function alone. After a failed command repository() still
// goes on to its next one, with the test already marked as failed.
void git(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // Puts git's error output into readAll(), so the failure message below shows it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The -c options must precede the subcommand. They let a commit work without any user
    // configuration and make the first branch main whatever the host's default is.
    process.start("git",
                  QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.com", "-c",
                              "protocol.file.allow=always", "-c", "init.defaultBranch=main"} +
                      arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

void repository(const QString& folder, const QString& origin) {
    QDir().mkpath(folder);
    git(folder, {"init", "-q"});
    // Git refuses a commit with nothing staged, so the repository needs at least this file.
    write(folder + "/README", "hello\n");
    git(folder, {"add", "README"});
    git(folder, {"commit", "-q", "-m", "first"});
    if (!origin.isEmpty())
        git(folder, {"remote", "add", "origin", origin});
}

// Four lines make two exchanges. The second question quotes the session id in its text, which lets
// a test see whether an id is replaced there as well. The first answer is a list of content blocks
// and the second a bare string, so a reader has to handle both shapes.
QByteArray claudeTranscript(const QString& sessionID, const QString& cwd) {
    const QByteArray id = sessionID.toUtf8();
    const QByteArray folder = cwd.toUtf8();
    return R"({"type":"user","message":{"role":"user","content":"Why does the login form fail?"},"cwd":")" +
           folder + R"(","sessionId":")" + id +
           R"(","gitBranch":"main","timestamp":"2025-06-01T10:00:00Z"})"
           "\n"
           R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"The token expired; I renewed it."}]},"cwd":")" +
           folder + R"(","sessionId":")" + id +
           R"(","timestamp":"2025-06-01T10:00:05Z"})"
           "\n"
           R"({"type":"user","message":{"role":"user","content":"Mention )" +
           id + R"( in the commit"},"cwd":")" + folder + R"(","sessionId":")" + id +
           R"(","timestamp":"2025-06-01T10:01:00Z"})"
           "\n"
           R"({"type":"assistant","message":{"role":"assistant","content":"Committed."},"cwd":")" +
           folder + R"(","sessionId":")" + id +
           R"(","timestamp":"2025-06-01T10:01:05Z"})"
           "\n";
}

// The first exchange is recorded twice, as response_item messages and as event_msg entries, while
// the second has response items only. A reader must therefore neither double the first nor miss
// the second.
QByteArray codexRollout(const QString& threadID, const QString& cwd) {
    const QByteArray id = threadID.toUtf8();
    const QByteArray folder = cwd.toUtf8();
    const auto message = [](const char* role, const char* type, const char* text) {
        // The QByteArray wrapper makes + concatenate; a literal and a char pointer cannot be
        // added.
        return QByteArray(
                   R"({"timestamp":"2025-06-01T10:00:01.000Z","type":"response_item","payload":{"type":"message","role":")") +
               role + R"(","content":[{"type":")" + type + R"(","text":")" + text + "\"}]}}\n";
    };
    return R"({"timestamp":"2025-06-01T10:00:00.000Z","type":"session_meta","payload":{"id":")" +
           id + R"(","timestamp":"2025-06-01T10:00:00.000Z","cwd":")" + folder +
           R"(","originator":"codex_cli_rs","cli_version":"0.177.3","source":"vscode","thread_source":"user","model_provider":"openai","history_mode":"legacy"}})"
           "\n" +
           message("user", "input_text", "Fix the parser") +
           R"({"timestamp":"2025-06-01T10:00:01.000Z","type":"event_msg","payload":{"type":"user_message","message":"Fix the parser","images":[],"local_images":[],"text_elements":[]}})"
           "\n" +
           message("assistant", "output_text", "The parser handles empty lines now.") +
           R"({"timestamp":"2025-06-01T10:00:02.000Z","type":"event_msg","payload":{"type":"agent_message","message":"The parser handles empty lines now."}})"
           "\n" +
           message("user", "input_text", "Add a test") +
           message("assistant", "output_text", "Added one.");
}

void addCodexThread(const QString& codexHome, const QString& threadID, const QString& cwd,
                    const QByteArray& rollout) {
    // The date folders and the file name repeat the start time in the rollout's header,
    // 2025-06-01T10:00:00.
    const QString path =
        codexHome + "/sessions/2025/06/01/rollout-2025-06-01T10-00-00-" + threadID + ".jsonl";
    write(path, rollout);
    // IF NOT EXISTS allows several threads in one home. The INSERT names no columns, so its values
    // must keep the table's order; the NULL is the name. 1748772000 is 2025-06-01 10:00:00 UTC,
    // the rollout's start, and updated_at is two seconds later, like its last timestamped event.
    IndexTestKit::sql(codexHome + "/state_5.sqlite",
                      "CREATE TABLE IF NOT EXISTS threads(id TEXT, rollout_path TEXT, cwd TEXT, "
                      "title TEXT, name TEXT, first_user_message TEXT, created_at INTEGER, "
                      "updated_at INTEGER, git_branch TEXT, source TEXT, thread_source TEXT);"
                      "INSERT INTO threads VALUES('" +
                          threadID + "','" + path + "','" + cwd +
                          "','Fix the parser',NULL,'Fix the parser',1748772000,1748772002,'main',"
                          "'cli','user');");
}

} // namespace ShareTestKit
