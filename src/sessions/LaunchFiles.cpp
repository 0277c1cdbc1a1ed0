/*
 * Reduces the configuration a harness loads at start to one hash, so that a later change shows as
 * a different string. paths() picks the files from the harness, the home folder and the
 * environment; fingerprint() sorts them, turns the existing ones into bytes through content() and
 * hashes the lot. The DesktopHosts half is independent of that: it names the codex configuration
 * files, finds the latest write inside a time window, and holds the constant tables from which
 * toQuit() picks apps.
 */
#include "sessions/LaunchFiles.h"

#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/SessionIDs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace LaunchFiles {

namespace {

// An empty variable counts as unset. `suffix` brings its own leading slash, since it is joined to
// the home folder as it stands.
QString folder(const Environment& environment, const char* variable, const QString& home,
               const QString& suffix) {
    const QString value = EnvironmentValue::of(environment, QString::fromLatin1(variable));
    return !value.isEmpty() ? expandTilde(value, home) : home + suffix;
}

// The bytes that stand for a file's content; nothing when the file cannot be used.
std::optional<QByteArray> content(const Entry& entry) {
    const auto read = RegularFile::read(entry.path);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    // A .jsonc file does not end in .json, so it counts byte for byte: a changed comment or space
    // in it changes the fingerprint.
    if (!entry.path.endsWith(QStringLiteral(".json")))
        return bytes;
    Json parsed;
    try {
        parsed = Json::parse(std::string_view(bytes.constData(), bytes.size()));
    } catch (const JsonError&) {
        // Without a key, the raw bytes still tell one state of a malformed file from another. With
        // a key the member cannot be picked out, so the entry is unusable.
        if (entry.key)
            return std::nullopt;
        return bytes;
    }
    Json value = parsed;
    if (entry.key) {
        // A missing member, or a top level that is no object, gets a default value under the same
        // name. Edits elsewhere in the file leave the bytes as they were.
        const Json* found = parsed.isObject() ? parsed.find(entry.key->toStdString()) : nullptr;
        value = Json::object({{entry.key->toStdString(), found ? *found : Json()}});
    }
    Json::WriteOptions options;
    // Sorted keys make {"b":1,"a":2} and {"a":2,"b":1} hash alike, so a program that merely
    // rewrites its settings in another order changes nothing.
    options.sortKeys = true;
    return QByteArray::fromStdString(value.write(options));
}

} // namespace

QString expandTilde(const QString& path, const QString& home) {
    if (path == QStringLiteral("~"))
        return home;
    // mid(1) keeps the slash: with home /home/u, ~/x becomes /home/u/x. A form such as ~bob/x is
    // returned unchanged.
    if (path.startsWith(QStringLiteral("~/")))
        return home + path.mid(1);
    return path;
}

std::vector<Entry> paths(const QString& harness, const QString& home,
                         const Environment& environment) {
    std::vector<Entry> out;
    auto add = [&](const QString& dir, const QStringList& names) {
        for (const QString& name : names)
            out.push_back({dir + QLatin1Char('/') + name, std::nullopt});
    };
    if (harness == QStringLiteral("claude-code")) {
        add(folder(environment, "CLAUDE_CONFIG_DIR", home, "/.claude"),
            {"settings.json", "pelm-corvane-statusline"});
        // By default this file lies beside the .claude folder, not in it: /home/u/.claude.json.
        // With the variable set to ~/alt it is /home/u/alt/.claude.json.
        const QString moved =
            EnvironmentValue::of(environment, QStringLiteral("CLAUDE_CONFIG_DIR"));
        out.push_back({(moved.isEmpty() ? home : expandTilde(moved, home)) + "/.claude.json",
                       QStringLiteral("mcpServers")});
    } else if (harness == QStringLiteral("codex")) {
        add(folder(environment, "CODEX_HOME", home, "/.codex"),
            {"config.toml", "pelm-corvane-key", "pelm-corvane-models.json",
             "pelm-corvane-instructions.md", "codex-cost-hook"});
    } else if (harness == QStringLiteral("opencode")) {
        add(folder(environment, "XDG_CONFIG_HOME", home, "/.config") + "/opencode",
            {"opencode.json", "opencode.jsonc", "tui.json", "cli.json"});
        // These variables name a file rather than a folder, so the value becomes an entry without
        // a name appended.
        for (const char* variable : {"OPENCODE_CONFIG", "OPENCODE_TUI_CONFIG"}) {
            const QString value = EnvironmentValue::of(environment, QString::fromLatin1(variable));
            if (!value.isEmpty())
                out.push_back({expandTilde(value, home), std::nullopt});
        }
    } else if (harness == QStringLiteral("pi")) {
        add(folder(environment, "PI_CODING_AGENT_DIR", home, "/.pi/agent"),
            {"settings.json", "auth.json", "pelm-corvane-config.json", "mcp.json"});
    } else if (harness == QStringLiteral("hermes")) {
        add(folder(environment, "HERMES_HOME", home, "/.hermes"), {"config.yaml", ".env"});
    }
    return out;
}

std::optional<QString> fingerprint(const QString& harness, const QString& home,
                                   const Environment& environment) {
    std::vector<Entry> entries = paths(harness, home, environment);
    if (entries.empty())
        return std::nullopt;
    // Code-point order: compare the UTF-32 forms (UTF-16 order differs above U+FFFF).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.path.toUcs4() < b.path.toUcs4();
    });
    QCryptographicHash outer(QCryptographicHash::Sha256);
    for (const Entry& entry : entries) {
        outer.addData(entry.path.toUtf8());
        // A path cannot contain a NUL, so this byte marks where it ends and what follows cannot be
        // read as part of it.
        outer.addData(QByteArrayView("\0", 1));
        // exists() follows links and is false for a dangling one; the second test sends such a
        // link to content() instead of recording it as absent.
        if (!QFileInfo::exists(entry.path) && !QFileInfo(entry.path).isSymLink()) {
            outer.addData(QByteArrayView("absent\0", 7));
            continue;
        }
        const auto bytes = content(entry);
        // One unusable file voids the whole result, since a hash over the rest would pass for a
        // complete one.
        if (!bytes)
            return std::nullopt;
        outer.addData(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256));
    }
    return QString::fromLatin1(outer.result().toHex());
}

std::map<QString, QString> fingerprints(const QStringList& harnesses,
                                        const Environment& environment, const QString& home) {
    std::map<QString, QString> out;
    for (const QString& id : harnesses) {
        // A harness without a fingerprint has no entry in the map. The erase matters when an id is
        // listed twice: the last attempt decides.
        if (auto value = fingerprint(id, home, environment))
            out[id] = *value;
        else
            out.erase(id);
    }
    return out;
}

} // namespace LaunchFiles

namespace DesktopHosts {

QStringList configFiles(const QString& harness, const QString& home,
                        const Environment& environment) {
    if (harness != QStringLiteral("codex"))
        return {};
    const QString dir = SessionIDs::codexHome(home, environment);
    return {dir + QStringLiteral("/config.toml"),
            dir + QStringLiteral("/pelm-corvane-models.json")};
}

std::optional<QDateTime> lastWrite(const QStringList& files, const QDateTime& started,
                                   const QDateTime& finished) {
    std::optional<QDateTime> latest;
    // Both ends are inclusive: a run from 10:00:05 to 10:00:07 accepts writes from 10:00:04 to
    // 10:00:08.
    const QDateTime from = started.addMSecs(-1000);
    const QDateTime to = finished.addMSecs(1000);
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QDateTime date = info.lastModified().toUTC();
        if (!date.isValid() || date < from || date > to)
            continue;
        if (!latest || date > *latest)
            latest = date;
    }
    return latest;
}

const std::map<QString, QStringList>& apps() {
    static const std::map<QString, QStringList> table{{"codex", {"Codex", "ChatGPT"}},
                                                      {"desktop", {"Claude"}}};
    return table;
}

const std::map<QString, QStringList>& tracked() {
    static const std::map<QString, QStringList> table{{"codex", {"Codex", "ChatGPT"}}};
    return table;
}

const std::map<QString, QString>& makers() {
    static const std::map<QString, QString> table{
        {"Codex", "com.openai."}, {"ChatGPT", "com.openai."}, {"Claude", "com.anthropic."}};
    return table;
}

QStringList toQuit(const QStringList& connects, const QStringList& disconnects,
                   const QStringList& connectors) {
    const QStringList all = connects + disconnects + connectors;
    QStringList out;
    // Walking fixed ids rather than the arguments lists each app once and in a steady order, even
    // if an id is in several lists. at() throws for an id that apps() lacks, so a new id must be
    // added there too.
    for (const char* id : {"codex", "desktop"})
        if (all.contains(id))
            out += apps().at(id);
    return out;
}

} // namespace DesktopHosts
