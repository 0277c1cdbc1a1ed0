#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Which coding agent a process is, read from its executable and command line, and how it was
// started (the session it resumes, its options, its folder).
namespace AgentSessionScanner {

struct Match {
    QString harness;
    bool launcher = false;
    std::optional<QString> headless;
    std::optional<QString> sessionArgument;
    bool continuing = false;
    bool pinsModel = false;
    QStringList launchOptions;
    QStringList resumeOptions;
    std::optional<QString> directory;
    bool workspaceUnknown = false;
    bool launchUnknown = false;
    std::optional<QStringList> program;

    bool operator==(const Match&) const = default;
};

const QSet<QString>& scriptRuntimes();
// Harness id to the agent's plain command name.
const QMap<QString, QString>& commands();
const QSet<QString>& codexResumeValueFlags();

std::optional<Match> match(const QString& executable, const QStringList& argv);
std::optional<QString> valueOf(const QSet<QString>& names, const QStringList& arguments);
std::optional<QString> firstPositional(const QStringList& arguments,
                                       const QSet<QString>& valueFlags);
QStringList splitJoined(const QStringList& arguments, const QSet<QString>& valueFlags);
std::optional<QStringList> invokedProgram(const QString& executable, const QStringList& argv,
                                          bool runtime);
std::optional<QStringList> claudeLaunchOptions(const QStringList& arguments);
std::pair<QStringList, QStringList> codexLaunchOptions(const QStringList& arguments,
                                                       bool reopening);

// The file name at the end of a path (the whole text when it holds no "/").
QString lastComponent(const QString& path);

} // namespace AgentSessionScanner
