/*
 * Works out which conversation each found agent process holds, from the command line's match and
 * the records the agents keep on disk. resolve is the entry for a whole scan: it gathers what the
 * sessions share, settles them one after another, then takes back answers that the Pi transcripts
 * or the Codex locks put in doubt. A conversation that cannot be told ends as Pick, where possible
 * with its candidates in `mayHold`. The ids claimed so far are shared between sessions, so the
 * order of the pairs can matter.
 */
#include "sessions/SessionIDs.h"

#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/OpenCodeLog.h"
#include "sessions/PiTranscriptTimes.h"
#include "sessions/ResumeLog.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <map>

namespace SessionIDs {

// A start at 1000.7 gives 999: records may carry whole seconds, so one written just after the
// start can bear a time before it.
double cutOff(double started) {
    return std::floor(started) - 1;
}

// The default folder comes first, and callers take the first folder that answers. The moved one is
// left out when it is the same path, so it is not searched twice.
QStringList claudeFolders(const QString& home, const Environment& environment) {
    QStringList folders{home + "/.claude"};
    const QString moved = EnvironmentValue::of(environment, "CLAUDE_CONFIG_DIR");
    if (!moved.isEmpty() && moved != folders.front())
        folders << moved;
    return folders;
}

namespace {

// OpenCode's conversations of the folder written since the time (seconds since 1970).
QStringList openCodeSince(const QString& folder, double since, const QString& home) {
    // The column holds milliseconds, hence the factor of 1000. A query without a result gives an
    // empty list, just as a folder without conversations does.
    QStringList ids;
    const auto found = rows(openCodeDatabase(home), Rows(),
                            "SELECT id FROM session WHERE directory = ? AND parent_id IS NULL AND "
                            "time_updated >= ? ORDER BY time_updated DESC",
                            {folder, since * 1000.0});
    for (const QStringList& row : found.value_or(Rows()))
        if (!row.isEmpty())
            ids << row.front();
    return ids;
}

} // namespace

QString openCodeDatabase(const QString& home) {
    return home + "/.local/share/opencode/opencode.db";
}

std::optional<ClaudeRecord> claude(qint32 pid, const QString& home,
                                   const Environment& environment) {
    // The first folder with a readable file for the pid decides. Once its bytes are read, a broken
    // or foreign record gives nothing rather than a look into the next folder.
    for (const QString& folder : claudeFolders(home, environment)) {
        const auto bytes =
            RegularFile::read(folder + "/sessions/" + QString::number(pid) + ".json");
        if (!bytes)
            continue;
        try {
            const Json record = Json::parse(std::string_view(bytes->constData(), bytes->size()));
            if (!record.isObject())
                return std::nullopt;
            // Process ids are reused, so a record that names another pid is not taken. One without
            // an integer pid passes, as the file name already carries it.
            if (const Json* owner = record.find("pid");
                owner && owner->isInteger() && owner->toInteger() != pid)
                return std::nullopt;
            const Json* id = record.find("sessionId");
            if (!id || !id->isString())
                return std::nullopt;
            ClaudeRecord result{id->toQString(), std::nullopt};
            if (const Json* status = record.find("status"); status && status->isString())
                result.status = status->toQString();
            return result;
        } catch (const JsonError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool claudeTranscriptExists(const QString& id, const QString& home,
                            const Environment& environment) {
    for (const QString& folder : claudeFolders(home, environment)) {
        const QString projects = folder + "/projects";
        // The transcript is looked for below each project folder, hidden ones included, because
        // the name of the folder it lies in is not derived here.
        for (const QString& entry : QDir(projects).entryList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                 QDir::Unsorted))
            if (QFile::exists(projects + "/" + entry + "/" + id + ".jsonl"))
                return true;
    }
    return false;
}

// True when the newest conversation of the session's folder written since `since` is not `from`;
// with no `from`, finding one is enough. Nothing means that it could not be told, which resolve
// treats like true. Agents other than Codex and OpenCode get false.
std::optional<bool> switchedAway(const std::optional<QString>& from, const AgentSession& session,
                                 double since, const QString& home, const QString& codexDatabase) {
    if (!session.cwd)
        return std::nullopt;
    std::optional<Rows> found;
    if (session.harness == "codex") {
        found = rows(codexDatabase, std::nullopt,
                     "SELECT id FROM threads WHERE cwd = ? AND " + codexConversation +
                         " AND updated_at >= ? ORDER BY updated_at DESC LIMIT 1",
                     {*session.cwd, since});
    } else if (session.harness == "opencode") {
        found = rows(openCodeDatabase(home), Rows(),
                     "SELECT id FROM session WHERE directory = ? AND parent_id IS NULL AND "
                     "time_updated >= ? ORDER BY time_updated DESC LIMIT 1",
                     {*session.cwd, since * 1000.0});
    } else {
        return false;
    }
    if (!found)
        return std::nullopt;
    if (found->empty() || found->front().isEmpty())
        return false;
    const QString newest = found->front().front();
    if (!from)
        return true;
    return newest != *from;
}

// Runs in passes over the whole scan. The first collects ids named on command lines, the second
// settles each session, and the last two compare all results with Pi's transcripts and Codex's
// held threads. Those comparisons need the other sessions' answers, so they cannot move into the
// second pass.
std::vector<AgentSession> resolve(const std::vector<Pair>& pairs, const QString& home,
                                  const Environment& environment, bool fresh) {
    using AgentSessionScanner::isSafeSessionID;
    using Resume = AgentSession::Resume;

    const QString database = codexDatabase(home, environment);
    QSet<QString> claimed;
    bool anyCodex = false, anyPi = false;
    double piSince = 0;
    for (const auto& [session, match] : pairs) {
        // Ids named on a command line are claimed before a session is settled, so an earlier
        // session cannot be given the conversation that a later one names.
        if (match.sessionArgument)
            claimed.insert(*match.sessionArgument);
        anyCodex = anyCodex || session.harness == "codex";
        if (session.harness == "pi") {
            // The earliest Pi start counts, so that one listing of transcripts serves all Pi
            // sessions.
            piSince = anyPi ? std::min(piSince, session.started - 1) : session.started - 1;
            anyPi = true;
        }
    }
    const auto assignments = codexAssignments(pairs, database);
    const QSet<QString> codexHeld =
        anyCodex ? codexHeldThreads(home, environment) : QSet<QString>();
    const std::optional<QString> codexModel =
        anyCodex ? codexConfiguredModel(home, environment) : std::nullopt;
    const QString piRoot = piHome(home, environment);
    std::optional<std::vector<PiTranscriptTimes::Written>> piTimes;
    if (anyPi)
        piTimes = PiTranscriptTimes::shared().written(piRoot, piSince, fresh);

    // Filled on first need and kept for the rest of the call: the model once per folder, the two
    // logs once in all.
    std::map<QString, PiModel> piModels;
    std::optional<OpenCodeLog> openCodeLog;
    std::optional<std::vector<ResumeLog::Entry>> resumeEntries;

    std::vector<AgentSession> out;
    out.reserve(pairs.size());
    for (const auto& [input, match] : pairs) {
        AgentSession s = input;
        std::optional<ClaudeRecord> record;
        std::optional<PiModel> piModel;

        if (s.harness == "codex") {
            s.pinsModel = match.pinsModel;
            if (!s.pinsModel)
                s.resumeModel = codexModel;
        }
        if (s.harness == "pi" && s.cwd) {
            auto found = piModels.find(*s.cwd);
            if (found == piModels.end())
                found = piModels.emplace(*s.cwd, piConfiguredModel(piRoot, *s.cwd)).first;
            piModel = found->second;
            if (!piModel->unknown)
                s.resumeModel = piModel->model;
        }

        if (s.harness == "claude-code") {
            record = claude(s.pid, home, environment);
            if (record) {
                // A status other than "idle" counts as working, and a record without one leaves
                // `busy` unset for the check further down.
                if (record->status)
                    s.busy = *record->status != "idle";
                // The record outranks the id on the command line, since the user may have changed
                // conversation after the launch. An id without a transcript has nothing to resume,
                // so the session starts fresh.
                s.resume = claudeTranscriptExists(record->id, home, environment)
                               ? Resume::session(record->id)
                               : Resume::fresh();
            } else {
                s.resume = match.sessionArgument ? Resume::session(*match.sessionArgument)
                                                 : Resume::pick();
            }
        } else if (s.harness == "codex") {
            // An unknown workspace outranks even an id on the command line.
            if (match.workspaceUnknown) {
                s.resume = Resume::pick();
            } else if (match.sessionArgument) {
                s.resume = Resume::session(*match.sessionArgument);
            } else if (!assignments || !s.cwd || assignments->ambiguous.contains(s.pid)) {
                s.resume = Resume::pick();
            } else {
                // Threads claimed by other sessions drop out first. If {a, b} were assigned and a
                // is claimed, b alone is left and settles the session; with both free it stays a
                // Pick.
                QStringList threads;
                for (const QString& thread : assignments->threads.value(s.pid))
                    if (!claimed.contains(thread))
                        threads << thread;
                // No thread left means a new conversation, unless the folder is uncertain or the
                // launch asked to continue an earlier one.
                if (threads.isEmpty())
                    s.resume = AgentSessionScanner::toldFolderUncertain(match.directory, s.cwd) ||
                                       match.continuing
                                   ? Resume::pick()
                                   : Resume::fresh();
                else if (threads.size() == 1)
                    s.resume = Resume::session(threads.front());
                else
                    s.resume = Resume::pick();
            }
        } else if (s.harness == "opencode") {
            if (match.sessionArgument) {
                s.resume = Resume::session(*match.sessionArgument);
            } else {
                if (!openCodeLog)
                    openCodeLog = OpenCodeLog::cached(home);
                // Without a session argument the log decides, and its last id for this folder and
                // start is taken. A log that gives no answer leads to Pick, while an empty answer
                // can mean a fresh session.
                if (!s.cwd) {
                    s.resume = Resume::pick();
                } else if (auto ids = openCodeLog->sessions(*s.cwd, s.started); !ids) {
                    s.resume = Resume::pick();
                } else if (!ids->isEmpty()) {
                    s.resume = Resume::session(ids->last());
                } else {
                    s.resume = match.continuing ? Resume::pick() : Resume::fresh();
                }
            }
        } else if (s.harness == "pi") {
            if (match.sessionArgument) {
                s.resume = Resume::session(*match.sessionArgument);
            } else {
                if (!resumeEntries)
                    resumeEntries = ResumeLog::load(ResumeLog::defaultDirectory(home, environment));
                if (!s.cwd) {
                    // The transcripts are asked before the resume log, and both are handed the
                    // claimed ids. Pi is not called fresh when neither knows: the session becomes
                    // a Pick.
                    s.resume = Resume::pick();
                } else if (auto id = pi(*s.cwd, s.started, piRoot, claimed)) {
                    s.resume = Resume::session(*id);
                } else if (auto logged = ResumeLog::match(*resumeEntries, "pi", *s.cwd, s.tty,
                                                          s.started, claimed)) {
                    s.resume = Resume::session(*logged);
                } else {
                    s.resume = Resume::pick();
                }
            }
        } else {
            s.resume =
                match.sessionArgument ? Resume::session(*match.sessionArgument) : Resume::pick();
        }

        // An id that could be read as an option is never written into a resume line.
        if (s.resume.isSession() && !isSafeSessionID(s.resume.id))
            s.resume = Resume::pick();

        // A fresh session is checked too, with no `from`: a conversation written in its folder
        // since the start makes it a Pick. So does a database that gives no answer.
        if ((s.harness == "codex" || s.harness == "opencode") &&
            s.resume.kind != Resume::Kind::Pick) {
            const std::optional<QString> from =
                s.resume.isSession() ? std::optional<QString>(s.resume.id) : std::nullopt;
            const auto away = switchedAway(from, s, cutOff(s.started), home, database);
            if (!away || *away)
                s.resume = Resume::pick();
        }
        // Claimed only after the checks above, so an id that was just given up stays open to the
        // sessions that follow.
        if (s.resume.isSession())
            claimed.insert(s.resume.id);
        if (s.harness == "opencode" && s.resume.kind == Resume::Kind::Pick && s.cwd)
            s.mayHold = openCodeSince(*s.cwd, cutOff(s.started), home);

        // This asks whether `busy` is unknown, not whether it is false: a state told by Claude's
        // record is kept.
        if (!s.busy) {
            s.busy = busy(s, home, database, piRoot);
            // An idle Pi is sampled once more on a fresh scan, and a sample that fails counts as
            // working. An unknown state does not equal false and is left alone.
            if (s.harness == "pi" && fresh && s.busy == false) {
                const auto sample = AgentSessionScanner::active(s.pid);
                if (!sample || *sample)
                    s.busy = true;
            }
            if (piModel && piModel->unknown)
                s.busy = std::nullopt;
        }
        // An unknown launch clears the state whatever was found before, Claude's record included.
        s.launchUnknown = match.launchUnknown;
        if (s.launchUnknown)
            s.busy = std::nullopt;
        out.push_back(std::move(s));
    }

    // A Pi session whose folder saw another transcript written since it started may have
    // switched conversations; only transcripts of its own folder count. Pi keeps no file open
    // and no record of its own: what it may hold is what its folder saw written since it started.
    for (AgentSession& s : out) {
        if (s.harness != "pi" || s.resume.kind == Resume::Kind::Fresh)
            continue;
        const double since = cutOff(s.started);
        // Without a listing the session is in doubt from the start. With one, a session settled on
        // a stays so if a alone was written; if b was written too, it becomes a Pick that may hold
        // both.
        bool doubtful = !piTimes;
        QStringList written;
        if (piTimes) {
            const QString folder =
                s.cwd ? piRoot + "/sessions/" + AgentSessionScanner::piFolder(*s.cwd) + "/"
                      : QString();
            for (const auto& w : *piTimes)
                if (w.date >= since && (folder.isEmpty() || w.path.startsWith(folder))) {
                    written << w.id;
                    doubtful = doubtful || !s.resume.isSession() || w.id != s.resume.id;
                }
        }
        if (doubtful) {
            if (s.resume.isSession()) {
                // The id it was thought to hold stays among the candidates, in front, even when
                // nothing was written to it lately.
                if (!written.contains(s.resume.id))
                    written.prepend(s.resume.id);
                s.resume = Resume::pick();
                s.busy = std::nullopt;
            }
            s.mayHold = written;
        }
    }
    // A Codex thread is loaded while its writer lock is held; one that no process is known to
    // hold may be held by any Codex of its folder whose thread is not settled.
    if (!codexHeld.isEmpty()) {
        // Gathered over all sessions first, so a thread settled by a later one is not offered as a
        // candidate here.
        QSet<QString> settled;
        for (const AgentSession& s : out)
            if (s.harness == "codex" && s.resume.isSession())
                settled.insert(s.resume.id);
        for (AgentSession& s : out) {
            if (s.harness != "codex" || s.resume.isSession() || !s.cwd)
                continue;
            const auto threads =
                rows(database, Rows(), "SELECT id FROM threads WHERE cwd = ?", {*s.cwd});
            for (const QStringList& row : threads.value_or(Rows()))
                if (!row.isEmpty() && codexHeld.contains(row.front()) &&
                    !settled.contains(row.front()))
                    s.mayHold << row.front();
            // A held thread in the folder without a known holder could be this session's, so it no
            // longer counts as fresh. A Pick just gains the candidates.
            if (!s.mayHold.isEmpty() && s.resume.kind == Resume::Kind::Fresh) {
                s.resume = Resume::pick();
                s.busy = std::nullopt;
            }
        }
    }
    return out;
}

} // namespace SessionIDs
