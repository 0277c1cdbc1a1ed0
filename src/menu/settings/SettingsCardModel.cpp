/*
 * Builds the settings card as a flat list of keyed rows and carries out what a click on a row
 * means. rebuild() takes a snapshot of the model's state, lays pinned values over it, and has
 * keys() choose the rows and build() fill them in. The key strings tie it together: the part
 * before the first colon is the kind of row, the rest its name, and activate() matches the same
 * strings. A new row therefore has to be handled in keys(), build() and, if it can be clicked,
 * activate().
 */
#include "menu/settings/SettingsCardModel.h"

#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "usage/HistoryRange.h"

namespace {

const QString displayPrefix = QStringLiteral("display:");
const QString lockedHelp =
    QStringLiteral("Your organization's Corvane policy sets this. Contact IT to change it.");

// Every row has every field, so the roles are the same from the first list on.
const QVariantMap& blank() {
    static const QVariantMap fields{
        {"kind", QString()}, {"title", QString()}, {"subtitle", QString()}, {"symbol", QString()},
        {"on", false},       {"selected", false},  {"preview", QString()},  {"gauge", false},
        {"limited", false},  {"used", 0.0},        {"budget", 0.0},         {"above", 0.0},
        {"below", 0.0},      {"locked", false},    {"help", QString()},
    };
    return fields;
}

KeyedListModel::Row row(const QString& key, const QVariantMap& fields) {
    // Starts from the defaults and overlays the given fields. A new field belongs in blank() too,
    // since the constructor takes the list's roles from that map's keys.
    QVariantMap all = blank();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        all.insert(it.key(), it.value());
    return {key, all};
}

} // namespace

SettingsCardModel::State SettingsCardModel::State::read(const CompanionWatch& c) {
    State s;
    const AppSettings& settings = c.settings();
    s.presence.telemetryAllowed = settings.telemetryAllowed();
    s.presence.preview = c.isPreview();
    s.presence.searchAvailable = settings.searchAvailable();
    s.presence.searchEnabled = settings.searchEnabled();
    s.presence.notice = c.panel().notice();
    s.presence.connected = c.account().connected();
    s.display = settings.statusDisplay();
    s.loginEnabled = settings.loginEnabled();
    s.loginLocked = settings.loginLocked();
    s.telemetryEnabled = settings.telemetryEnabled();
    s.spend = c.charts().totalSpend(HistoryRange::today());
    const auto& today = c.usage().state().usage;
    // Savings stay empty until there is usage for today, so the previews can tell "not known" from
    // an amount of zero.
    s.savings = today ? today->savings() : std::nullopt;
    s.limit = c.charts().effectiveLimit();
    return s;
}

// Overrides only the values named in the map; the others keep what read() found. Pinning
// `connected` to false, for example, removes the "command:web" row and leaves the rest alone.
void SettingsCardModel::State::pin(const QVariantMap& values) {
    const auto flag = [&](const char* name, bool& field) {
        if (values.contains(QLatin1String(name)))
            field = values.value(QLatin1String(name)).toBool();
    };
    flag("telemetryAllowed", presence.telemetryAllowed);
    flag("preview", presence.preview);
    flag("searchAvailable", presence.searchAvailable);
    flag("searchEnabled", presence.searchEnabled);
    flag("connected", presence.connected);
    flag("loginEnabled", loginEnabled);
    flag("loginLocked", loginLocked);
    if (values.contains(QStringLiteral("notice")))
        presence.notice = values.value(QStringLiteral("notice")).toString();
}

SettingsCardModel::SettingsCardModel(QObject* parent)
    : CompanionViewModel(parent), rows_(blank().keys()) {}

void SettingsCardModel::setPinned(const QVariantMap& values) {
    // Stored before invalidate(), because rebuild() reads `pinned_` when it makes the rows.
    pinned_ = values;
    invalidate();
}

// Decides which rows exist and in what order. With telemetry and search unavailable, no notice and
// no connection, what remains is the caption, the display choices, the login switch, the onboard
// and refresh commands, and two separators.
QStringList SettingsCardModel::keys(const Presence& p) {
    QStringList keys{QStringLiteral("caption")};
    for (const StatusDisplay mode : StatusDisplays::allCases)
        keys << displayPrefix + StatusDisplays::rawValue(mode);
    // No switch for haptics: no Linux desktop gives this app a haptic device to drive.
    keys << QStringLiteral("separator:display") << QStringLiteral("switch:login");
    // A preview hides the telemetry switch even where telemetry is allowed.
    if (p.telemetryAllowed && !p.preview)
        keys << QStringLiteral("switch:telemetry");
    if (p.searchAvailable) {
        keys << QStringLiteral("separator:search") << QStringLiteral("switch:search");
        // Nested on purpose: an enabled search adds nothing while search itself is unavailable.
        if (p.searchEnabled)
            keys << QStringLiteral("shortcut") << QStringLiteral("keys");
    }
    if (p.notice)
        keys << QStringLiteral("notice");
    keys << QStringLiteral("separator:commands");
    if (p.connected)
        keys << QStringLiteral("command:web");
    keys << QStringLiteral("command:onboard") << QStringLiteral("command:refresh");
    return keys;
}

SettingsCardModel::Preview
SettingsCardModel::statusPreview(StatusDisplay mode, std::optional<double> spend,
                                 std::optional<double> savings,
                                 const std::optional<SpendProgress>& limit) {
    Preview preview;
    preview.text = StatusDisplays::text(mode, spend, savings, limit);
    // Text takes precedence. Only a mode without text uses the limit: 20 spent of 50 gives `used`
    // 20 and `budget` 50. Without a limit both stay empty, which build() turns into a gauge that
    // is not limited.
    if (!preview.text && limit) {
        preview.used = limit->spent;
        preview.budget = limit->amount;
    }
    return preview;
}

std::vector<KeyedListModel::Row> SettingsCardModel::build(const State& s) {
    std::vector<KeyedListModel::Row> rows;
    bool firstChoice = true;
    for (const QString& key : keys(s.presence)) {
        // "switch:login" splits into "switch" and "login". "caption" has no colon, so it is all
        // kind and its name is empty. Taking everything after the first colon keeps a name whole
        // even if it contains another one.
        const QString kind = key.section(u':', 0, 0);
        const QString name = key.section(u':', 1);
        if (kind == QLatin1String("caption")) {
            rows.push_back(row(key, {{"kind", kind},
                                     {"title", QStringLiteral("Status Bar Appearance")},
                                     {"below", 4.0}}));
        } else if (kind == QLatin1String("display")) {
            // Dereferenced without a check because keys() made this name with rawValue(); it
            // relies on fromRawValue() being able to read that back.
            const StatusDisplay mode = *StatusDisplays::fromRawValue(name);
            const Preview p = statusPreview(mode, s.spend, s.savings, s.limit);
            rows.push_back(row(key, {{"kind", kind},
                                     {"title", StatusDisplays::title(mode)},
                                     {"selected", mode == s.display},
                                     {"preview", p.text.value_or(QString())},
                                     {"gauge", !p.text},
                                     {"limited", p.used.has_value() && p.budget.has_value()},
                                     {"used", p.used.value_or(0)},
                                     {"budget", p.budget.value_or(0)},
                                     {"above", firstChoice ? 0.0 : 2.0}}));
            // Only the first choice sits directly under the caption; the later ones get 2 points
            // above.
            firstChoice = false;
        } else if (kind == QLatin1String("separator")) {
            rows.push_back(row(key, {{"kind", kind}, {"above", 7.0}, {"below", 7.0}}));
        } else if (kind == QLatin1String("switch")) {
            QString title;
            QString subtitle;
            bool on = false;
            bool locked = false;
            if (name == QLatin1String("login")) {
                title = QStringLiteral("Launch at login");
                on = s.loginEnabled;
                locked = s.loginLocked;
            } else if (name == QLatin1String("telemetry")) {
                title = QStringLiteral("Share app usage");
                subtitle = QStringLiteral("No prompts are shared");
                on = s.telemetryEnabled;
            } else {
                // Every switch other than login and telemetry ends up here as search, so a new one
                // needs its own branch before this.
                title = QStringLiteral("Enable Corvane Search");
                // Uses the same flag that keys() tests for the shortcut and keys rows, so a pinned
                // value moves the switch and those rows together.
                on = s.presence.searchEnabled;
            }
            // A row with a subtitle gets 4 points above and below.
            const double pad = subtitle.isEmpty() ? 0.0 : 4.0;
            rows.push_back(row(key, {{"kind", kind},
                                     {"title", title},
                                     {"subtitle", subtitle},
                                     {"on", on},
                                     {"locked", locked},
                                     {"help", locked ? lockedHelp : QString()},
                                     {"above", pad},
                                     {"below", pad}}));
        } else if (kind == QLatin1String("notice")) {
            rows.push_back(row(key, {{"kind", kind},
                                     {"title", s.presence.notice.value_or(QString())},
                                     {"above", 6.0}}));
        } else if (kind == QLatin1String("command")) {
            // Refresh is the fallback for any other command name. The pairs must share one type
            // for the conditional expression to compile.
            const auto [title, symbol] =
                name == QLatin1String("web") ? std::pair(QStringLiteral("Open Corvane Web"),
                                                         QStringLiteral("arrow.up.right"))
                : name == QLatin1String("onboard")
                    ? std::pair(QStringLiteral("Onboard Again"),
                                QStringLiteral("arrow.counterclockwise"))
                    : std::pair(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"));
            rows.push_back(row(key, {{"kind", kind}, {"title", title}, {"symbol", symbol}}));
        } else {
            // The shortcut and keys rows read the recorder and the key store themselves.
            rows.push_back(row(key, {{"kind", kind}}));
        }
    }
    return rows;
}

void SettingsCardModel::rebuild(const CompanionWatch* c) {
    // Without a model the list is emptied, so no row is left that activate() could not serve.
    if (!c) {
        rows_.apply({});
        return;
    }
    State state = State::read(*c);
    // Pinned after reading, so that pinned values win over live ones.
    state.pin(pinned_);
    rows_.apply(build(state));
}

SettingsCardDumpValue SettingsCardModel::dump() const {
    SettingsCardDumpValue dump;
    for (const KeyedListModel::Row& r : rows_.rows())
        dump.rows << r.key;
    return dump;
}

// Keys that match no branch, such as the caption, separators and notice, do nothing. The switches
// flip the live setting, not the value on show, so a pinned value changes how a row looks but not
// what a click sends.
void SettingsCardModel::activate(const QString& key) {
    const CompanionWatch* c = model();
    if (!c)
        return;
    if (key.startsWith(displayPrefix)) {
        // mid() drops the 8 characters of "display:"; a remainder that names no mode is ignored.
        if (const auto mode = StatusDisplays::fromRawValue(key.mid(displayPrefix.size())))
            c->settings().setStatusDisplay(*mode);
    } else if (key == QLatin1String("switch:login")) {
        // The lock is tested here as well as shown in the row, so activating a locked login switch
        // changes nothing.
        if (!c->settings().loginLocked())
            c->commands().setLogin(!c->settings().loginEnabled());
    } else if (key == QLatin1String("switch:telemetry")) {
        c->commands().setTelemetryEnabled(!c->settings().telemetryEnabled());
    } else if (key == QLatin1String("switch:search")) {
        c->commands().setSearch(!c->settings().searchEnabled());
    } else if (key == QLatin1String("command:web")) {
        c->commands().openCorvane();
    } else if (key == QLatin1String("command:onboard")) {
        c->commands().resetOnboarding();
    } else if (key == QLatin1String("command:refresh")) {
        // The card closes before the refresh starts.
        c->panel().setExtensionMode(std::nullopt);
        c->refreshLoop().refresh();
    }
}
