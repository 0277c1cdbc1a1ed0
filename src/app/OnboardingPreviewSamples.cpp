/*
 * Builds fixed sample rows for the onboarding preview. Three helpers each fill one connector,
 * session or agent from their arguments, and a field they leave alone keeps its type's default.
 * The list functions put those rows together and return a new list by value on each call, so a
 * caller may change its copy freely. The data is the same from call to call, except that the
 * session folders start at the home directory of the user running it.
 */
#include "app/OnboardingPreviewSamples.h"

#include <QDir>
#include <utility>

namespace OnboardingPreviewSamples {

namespace {

// Without further arguments a connector is self-service and has no release channel. The
// internal-service and company-setup flags are no parameters here, so sampleCatalog sets them
// afterwards.
CatalogConnector connector(const QString& key, const QString& title, bool connected,
                           const QString& availability = QStringLiteral("self_service"),
                           std::optional<QString> channel = std::nullopt) {
    CatalogConnector c;
    c.key = key;
    c.title = title;
    c.availability = availability;
    c.connected = connected;
    c.releaseChannel = std::move(channel);
    return c;
}

AgentSession session(const QString& harness, qint32 pid, std::optional<QString> terminal,
                     std::optional<QString> tmux, std::optional<bool> busy,
                     std::optional<QString> folder) {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    // A fixed base plus the pid, so the start never depends on the clock and a higher pid starts
    // later: 4102 comes one after 4101.
    s.started = 1767225600 + pid;
    s.terminal = std::move(terminal);
    s.tmux = std::move(tmux);
    s.busy = busy;
    s.cwd = std::move(folder);
    return s;
}

} // namespace

std::vector<CatalogConnector> sampleCatalog() {
    std::vector<CatalogConnector> list{
        connector("github", "GitHub", true),
        connector("slack", "Slack", false),
        connector("linear", "Linear", false, "self_service", QStringLiteral("beta")),
        connector("notion", "Notion", false, "self_service", QStringLiteral("alpha")),
        connector("jira", "Jira", false, "admin"),
        connector("gmail", "Gmail", false),
        connector("drive", "Google Drive", false),
        connector("wiki", "Company wiki", true, "admin"),
    };
    // Marks the last row while that is still the wiki one; after the push_back below it would mark
    // Sentry instead.
    list.back().internalService = true;
    CatalogConnector sentry = connector("sentry", "Sentry", false, "admin");
    sentry.companySetupRequired = true;
    list.push_back(sentry);
    return list;
}

std::vector<CatalogConnector> manyConnectors() {
    std::vector<CatalogConnector> list;
    // Every seventh tool is connected: 7, 14, 21, 28 and 35, so 5 of the 40.
    for (int i = 1; i <= 40; ++i)
        list.push_back(connector(QStringLiteral("tool-%1").arg(i), QStringLiteral("Tool %1").arg(i),
                                 i % 7 == 0));
    return list;
}

AccountStatus signedIn() {
    AccountStatus a;
    a.authenticated = true;
    a.user = AccountStatus::User{QStringLiteral("usr_preview"),
                                 QStringLiteral("you@preview.example"), QStringLiteral("Preview")};
    return a;
}

Harness agent(const QString& id, const QString& name, bool installed, bool connected,
              std::optional<QString> key) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = installed;
    h.connected = connected;
    h.apiKey = std::move(key);
    return h;
}

std::vector<Harness> sampleAgents() {
    // The two-argument calls take the header's defaults: installed, not connected, no key.
    return {agent("claude-code", "Claude Code"), agent("codex", "Codex"),
            agent("opencode", "OpenCode")};
}

std::vector<Harness> mixedAgents() {
    // The two connected rows share this key text, and the rows that are not connected have none.
    const QString key = QStringLiteral("sk-pelm\u2026a1b2");
    return {agent("claude-code", "Claude Code", true, true, key),
            agent("codex", "Codex", true, true, key),
            agent("opencode", "OpenCode"),
            agent("hermes", "Hermes"),
            agent("pi", "Pi", false),
            agent("desktop", "Claude Desktop", true, false)};
}

std::vector<Harness> manyAgents() {
    std::vector<Harness> rows = sampleAgents();
    // The size is read before the row is added, so it is the new row's own index. Indexes 3, 7 and
    // 11 leave a remainder of 3, which makes Pi, Cursor and Cline the ones not installed.
    for (const auto& [id, name] :
         std::vector<std::pair<QString, QString>>{{"pi", "Pi"},
                                                  {"hermes", "Hermes"},
                                                  {"conductor", "Conductor"},
                                                  {"gemini", "Gemini CLI"},
                                                  {"cursor", "Cursor"},
                                                  {"aider", "Aider"},
                                                  {"goose", "Goose"},
                                                  {"amp", "Amp"},
                                                  {"cline", "Cline"}})
        rows.push_back(agent(id, name, rows.size() % 4 != 3));
    return rows;
}

std::vector<Harness> keyedAgents(int count) {
    const QString key = QStringLiteral("sk-pelm\u20267f3c");
    std::vector<Harness> rows{agent("claude-code", "Claude Code"), agent("codex", "Codex"),
                              agent("opencode", "OpenCode"), agent("pi", "Pi", true, true, key)};
    // Drops what lies between the first `count` rows and the last, so Pi with its key stays: 1
    // leaves Claude Code and Pi, 3 erases an empty range and leaves all four. `count` must be 0 to
    // 3, as 4 would already reverse the range.
    rows.erase(rows.begin() + count, rows.end() - 1);
    return rows;
}

std::vector<AgentSession> sampleSessions() {
    const QString home = QDir::homePath();
    // The optional fields differ by row: only Codex has a tmux value, beside its terminal, and Pi
    // has neither a busy state nor a folder, so a page shown on these must cope with missing
    // values.
    return {
        session("claude-code", 4101, QStringLiteral("gnome-terminal"), std::nullopt, false,
                home + "/src/corvane"),
        session("codex", 4102, QStringLiteral("kitty"), QStringLiteral("%3"), false, home),
        session("opencode", 4103, QStringLiteral("xterm"), std::nullopt, true, home + "/work/site"),
        session("pi", 4104, QStringLiteral("foot"), std::nullopt, std::nullopt, std::nullopt)};
}

} // namespace OnboardingPreviewSamples
