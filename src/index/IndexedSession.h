#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// One past session as the index stores and hands it out.
struct IndexedSession {
    QString key; // harness ":" session id
    QString harness;
    QString sessionID;
    std::optional<QString> cwd;
    QString title;
    std::optional<QString> branch;
    std::optional<QString> origin;
    QDateTime started;
    QDateTime updated;
    qint64 turns = 0;
    QString opening;
    qint64 ref = 0;
    std::optional<QString> summary;

    bool operator==(const IndexedSession&) const = default;
    const QString& id() const { return key; }

    // cwd with a leading "/private" dropped and the home folder written as "~"; the home
    // folder is $HOME unless given.
    std::optional<QString> shortDirectory() const;
    std::optional<QString> shortDirectory(const QString& home) const;
    std::optional<QString> folderName() const;
    // Whether the session can be reopened: a page of the hosted service, or an agent's session
    // whose id can be written into a command line (one that could read as an option cannot).
    bool canResume() const;
    bool canFork() const;
    std::optional<QUrl> webURL() const;
    bool isWeb() const { return webURL().has_value(); }
    bool isPrivateWebSession() const { return isWeb() && origin == QStringLiteral("web:private"); }
    bool canSend() const;

    // The shell line that reopens the session, or starts a fork of it. For a session that cannot
    // be resumed it names no session, so none is offered (canResume).
    QString resumeCommand(bool fork) const;
    QString resumeCommand(bool fork, const std::function<bool(const QString&)>& folderExists) const;

    // The hosted agent service's page of a session: installed by that service's code, which
    // knows its deployments; without it no session has a page.
    using WebPages = std::function<std::optional<QUrl>(const QString& harness, const QString& id)>;
    static void setWebPages(WebPages pages);
};
