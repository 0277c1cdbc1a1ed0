#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small fixture homes for the chat-sharing tests: files, real git repositories and agent
// transcripts.
namespace ShareTestKit {

// Writes the file, making its folders.
void write(const QString& path, const QByteArray& bytes);
QByteArray read(const QString& path);
// Runs git in a folder with a fixed identity; fails the test when it fails.
void git(const QString& folder, const QStringList& arguments);
// A repository at `folder` with one commit and, when given, the origin remote.
void repository(const QString& folder, const QString& origin = {});

// A Claude Code transcript of two turns in `cwd`, under the session id.
QByteArray claudeTranscript(const QString& sessionID, const QString& cwd);
// A Codex rollout of two turns in `cwd`, its header line first.
QByteArray codexRollout(const QString& threadID, const QString& cwd);
// Files the rollout under a Codex home and records the thread in Codex's state database.
void addCodexThread(const QString& codexHome, const QString& threadID, const QString& cwd,
                    const QByteArray& rollout);

} // namespace ShareTestKit
