#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// One coding-agent command-line session running on this machine right now. A plain value:
// the scan creates it, session id resolution completes it, every consumer reads it.
struct AgentSession {
    // What a restart resumes: a session by id, a fresh start, or the agent's own picker.
    struct Resume {
        enum class Kind { Session, Fresh, Pick };
        Kind kind = Kind::Pick;
        QString id; // only for Session

        static Resume session(const QString& id) { return {Kind::Session, id}; }
        static Resume fresh() { return {Kind::Fresh, {}}; }
        static Resume pick() { return {Kind::Pick, {}}; }
        bool isSession() const { return kind == Kind::Session; }
        bool operator==(const Resume& other) const {
            return kind == other.kind && (kind != Kind::Session || id == other.id);
        }
    };

    QString harness;
    qint32 pid = 0;
    double started = 0; // seconds since 1970
    std::optional<QString> cwd;
    QString tty;
    std::optional<QString> terminal;
    std::optional<QString> tmux;
    QStringList tmuxSocket;
    // The pane's session and window as tmux's status line names them ("main:2").
    std::optional<QString> tmuxWindow;
    // Where the terminal application lives: a folder ending in ".app", or on this platform the
    // terminal's executable path (see AgentSessionScanner::appKey).
    std::optional<QString> terminalBundle;
    std::optional<bool> busy;
    Resume resume = Resume::pick();
    // Where its records do not settle which conversation it holds: the ids of those it may hold
    // (its agent's conversations of its folder written or loaded since it started).
    QStringList mayHold;
    std::optional<QString> resumeModel;
    bool pinsModel = false;
    QStringList launchOptions;
    QStringList resumeOptions;
    bool launchUnknown = false;
    std::optional<QStringList> program;
    // Started under this other home, whose agent folder is ours (UnlistedAgents): it is only
    // counted as one that may hold a conversation, never acted on.
    std::optional<QString> otherHome;

    bool operator==(const AgentSession& other) const = default;

    // Process id, "@", start time in whole seconds since 1970 (truncated).
    QString id() const;
    static QString displayName(const QString& harness);
    QString resumeCommand() const;
    QString restartEffect() const;
    QString unknownStateHelp() const;
    // cwd with the home folder written as "~"; the home folder is the user's from the password
    // database unless given.
    std::optional<QString> shortDirectory() const;
    std::optional<QString> shortDirectory(const QString& home) const;
    // A folder as rows show it: "~" for the home folder, without the "/private" prefix.
    static QString shortPath(QString path, const QString& home);
    bool resumesOnItsOwn() const;
};
