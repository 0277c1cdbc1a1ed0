/*
 * Works out from files on disk whether the desktop app is set up to use the gateway, and presents
 * the answer as a harness row. currentHarness() picks a support folder and follows a chain from
 * the app's configuration to the recorded profile and then to the list of applied profiles; a
 * break anywhere leaves the row unconnected. Only after that does it fill in the address and the
 * masked key. inject() places the row among the others, and the two replaceable functions supply
 * the installed check and the default folder.
 */
#include "cli/ClaudeDesktop.h"

#include "cli/CorvaneTarget.h"
#include "platform/Json.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr qint64 configLimit = 4 * 1024 * 1024;

// Only the current user's home is expanded: "~/x" becomes the home folder plus "/x", and
// "~other/x" is returned as it is.
QString expandHome(const QString& path) {
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The JSON object in the file, or none when it is missing, unreadable, too big or not an object.
std::optional<Json> readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > configLimit)
        return std::nullopt;
    // Asks for one byte more than the limit, so a file that grew after the size check, or that
    // reports no size, is still caught without being read whole.
    const QByteArray bytes = file.read(configLimit + 1);
    if (bytes.size() > configLimit)
        return std::nullopt;
    try {
        Json value = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        if (value.isObject())
            return value;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

// A value of another type counts as absent, so callers have one case to handle.
std::optional<QString> text(const Json& object, const char* key) {
    const Json* value = object.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toQString();
}

} // namespace

bool ClaudeDesktop::hasDesktopEntry() {
    QStringList folders;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of the default, so the result never depends on
    // the working directory.
    folders << (dataHome.startsWith(QLatin1Char('/')) ? dataHome
                                                      : QDir::homePath() + "/.local/share");
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    folders << dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders)
        for (const QString& entry :
             {ClaudeDesktop::bundleID + ".desktop", QStringLiteral("claude-desktop.desktop")})
            if (QFileInfo::exists(folder + "/applications/" + entry))
                return true;
    return false;
}

QString ClaudeDesktop::defaultAppSupportDirectory() {
    const QString override = qEnvironmentVariable("PELM_CLAUDE_DESKTOP_APP_SUPPORT");
    if (!override.isEmpty())
        return expandHome(override);
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return config.startsWith(QLatin1Char('/')) ? config : QDir::homePath() + "/.config";
}

namespace {

// Turns a configured address into the one to show. A loopback address whose path starts with "/u/"
// carries the real host in the rest of that path: "/u/gateway.test/" leaves "gateway.test", which
// then gets the https scheme and "/v1". With nothing after "/u/" the loopback address itself is
// kept.
std::optional<QString> endpoint(const std::optional<QString>& address) {
    if (!address || trimmedOfSpacesAndTabs(*address).isEmpty())
        return std::nullopt;
    QString value = CorvaneTarget::normalized(*address);
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid() &&
        (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")) &&
        url.path().startsWith(QLatin1String("/u/"))) {
        QString rest = url.path().mid(3);
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        while (rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
        if (!rest.isEmpty())
            value = QStringLiteral("https://") + rest;
    }
    // Added only when absent, so an address that already ends in "/v1" does not get it twice.
    if (!value.endsWith(QLatin1String("/v1")))
        value += QStringLiteral("/v1");
    return value;
}

} // namespace

// Returns a reference to the stored function, so assigning to the result replaces the check for
// later callers.
std::function<bool()>& ClaudeDesktop::isInstalled() {
    static std::function<bool()> check = &ClaudeDesktop::hasDesktopEntry;
    return check;
}

std::function<QString()>& ClaudeDesktop::appSupportDirectory() {
    static std::function<QString()> folder = &ClaudeDesktop::defaultAppSupportDirectory;
    return folder;
}

bool ClaudeDesktop::isSafeProfileID(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // The pattern admits no slash but does admit dots, so the names that mean this folder or its
    // parent need tests of their own. "team.a-1" passes, "a..b" does not.
    return pattern.match(id).hasMatch() && !id.contains(QLatin1String("..")) &&
           id != QLatin1String(".");
}

std::optional<QString> ClaudeDesktop::maskedKey(const QString& key) {
    const QString trimmed = trimmedOfSpacesAndTabs(key);
    // With eight characters shown, a minimum of 16 keeps at least eight hidden.
    if (trimmed.size() < 16 || trimmed.startsWith(QLatin1String("__sealed")))
        return std::nullopt;
    // A model provider's secret key, or the product's own API key.
    if (!trimmed.startsWith(QLatin1String("sk-")) && !trimmed.startsWith(QLatin1String("sk_")))
        return std::nullopt;
    return trimmed.left(4) + QChar(0x2026) + trimmed.right(4);
}

Harness ClaudeDesktop::currentHarness(const std::optional<Environment>& environment) {
    Harness row;
    row.harness = harness;
    row.name = name;
    // An empty function counts as not installed; calling it would throw.
    row.installed = isInstalled() ? isInstalled()() : false;
    row.modelManagedByApp = true;

    QString support;
    if (environment) {
        auto found = environment->find(QStringLiteral("PELM_CLAUDE_DESKTOP_APP_SUPPORT"));
        if (found != environment->end() && !found->second.isEmpty())
            support = expandHome(found->second);
    }
    // Also reached when an environment was given but lacks the variable or has it empty.
    if (support.isEmpty())
        support = appSupportDirectory()();

    const auto config = readObject(support + "/Claude-3p/claude_desktop_config.json");
    // A missing mode compares unequal too, so it ends here like a different one.
    if (!config || text(*config, "deploymentMode") != QLatin1String("3p"))
        return row;
    const auto state = readObject(support + "/Claude/pelm-corvane-cowork-state.json");
    const std::optional<QString> profile = state ? text(*state, "profile_id") : std::nullopt;
    if (!profile || profile->isEmpty())
        return row;
    const auto meta = readObject(support + "/Claude-3p/configLibrary/_meta.json");
    // The recorded profile must be the one now applied; if another has been applied since, the row
    // stays unconnected.
    if (!meta || text(*meta, "appliedId") != *profile)
        return row;
    const Json* entries = meta->find("entries");
    if (!entries || !entries->isArray())
        return row;
    bool listed = false;
    for (const Json& entry : entries->toArray()) {
        // One entry that is not an object rejects the whole list, even when the profile was
        // already found in it.
        if (!entry.isObject())
            return row;
        listed = listed || text(entry, "id") == *profile;
    }
    if (!listed)
        return row;
    row.connected = true;

    // The id becomes part of a file name: anything that could leave the folder is not read.
    std::optional<Json> profileFile;
    // An id that fails the test does not undo the connection: the row stays connected, takes its
    // address from the state file and shows no key.
    if (isSafeProfileID(*profile))
        profileFile = readObject(support + "/Claude-3p/configLibrary/" + *profile + ".json");
    std::optional<QString> address =
        profileFile ? text(*profileFile, "inferenceGatewayBaseUrl") : std::nullopt;
    // The profile's own address comes first, and the one in the state file stands in when the
    // profile gives none.
    if (!address)
        address = text(*state, "gateway_base_url");
    row.endpoint = endpoint(address);
    if (profileFile)
        if (auto key = text(*profileFile, "inferenceGatewayApiKey"))
            row.apiKey = maskedKey(*key);
    return row;
}

std::vector<Harness> ClaudeDesktop::inject(std::vector<Harness> rows,
                                           const std::optional<Environment>& environment) {
    // A list that already has this row is returned untouched, so calling this twice adds nothing.
    for (const Harness& row : rows)
        if (row.harness == harness)
            return rows;
    Harness desktop = currentHarness(environment);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it->harness == QLatin1String("claude-code")) {
            // Placed right after its sibling: "claude-code, other" becomes "claude-code, desktop,
            // other". The insertion invalidates the iterator, so the loop must end here.
            rows.insert(it + 1, std::move(desktop));
            return rows;
        }
    }
    rows.push_back(std::move(desktop));
    return rows;
}

Environment ClaudeDesktop::disconnectEnvironment(const QStringList& harnesses) {
    // When claude-code is disconnected without the desktop app, the support folder is pointed at a
    // path that can hold no files, so a reader of the variable finds no desktop configuration.
    // Naming both, or neither, adds no variable.
    if (harnesses.contains(QStringLiteral("claude-code")) && !harnesses.contains(harness))
        return {{QStringLiteral("PELM_CLAUDE_DESKTOP_APP_SUPPORT"), QStringLiteral("/dev/null")}};
    return {};
}
