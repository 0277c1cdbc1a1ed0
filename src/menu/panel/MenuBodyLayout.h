#pragma once

#include "companion/CLIProblem.h"
#include "sessions/AgentSession.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"
#include "usage/AISpend.h"
#include "usage/SpendRow.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// Which rows the panel's body shows, in which order and with which spacing: a pure function of
// the model's values, so that every state of the body can be read without a window.
namespace MenuBodyLayout {
Q_NAMESPACE
QML_ELEMENT

using Row = SpendRow<AISpend::Source>;

// What the body reads of the model.
struct Input {
    std::optional<CLIProblem> cliProblem;
    bool connected = false;
    // No account status could be read yet: a failed read, not a signed-out account.
    bool accountUnread = false;
    bool usageUnavailable = false;
    bool signingIn = false;
    std::optional<QString> signInError;
    std::optional<QString> restartNote;
    int restartableSessions = 0;
    std::vector<Row> shown;
    std::optional<std::vector<Row>> folded;
    // Ids of the agents that are installed or connected.
    std::vector<QString> displayHarnesses;
    std::vector<AgentSession> restartSessions;
    std::vector<DesktopAppRestart> restartApps;
    SettingsChanges::State settingsChanges;
    std::optional<QString> signOutError;
    std::optional<QString> message;
    bool isPreview = false;
};

enum class Kind {
    CLIProblem,
    AccountFailed,
    UsageFailed,
    UsageSection,
    SigningIn,
    SignIn,
    SignInError,
    Separator,
    RestartNote,
    RestartAll,
    Harness,
    Source,
    OtherHarnesses,
    RestartGroup,
    Message,
    Account,
    Connectors,
    Settings,
    Quit,
};
Q_ENUM_NS(Kind)

// The row's key in the body when it is the only one of its kind.
QString name(Kind kind);

// The rows under one agent's row.
struct AgentGroup {
    enum class Note { none, dotted, plain };
    std::vector<AgentSession> sessions;
    std::vector<DesktopAppRestart> apps;
    // The one desktop app of the agent's own name, restarted from the row itself.
    std::optional<DesktopAppRestart> inlineApp;
    bool pendingUpdate = false;
    double rowBottom = 8;
    // "Updated Corvane connection settings" under the row: with a dot beside an inline app,
    // plain above the restart rows.
    Note note = Note::none;
    // The agent's restart rows (unnamed) follow the row.
    bool restartRows = false;
};

struct Element {
    Kind kind = Kind::Separator;
    // Unique in the column; a spend row's is its SpendRow id.
    QString key;
    double top = 0;
    double bottom = 0;
    // The sign-in error, the restart note or the message line.
    QString text;
    // Restartable sessions of the restart-all row.
    int count = 0;
    std::optional<CLIProblem> problem;
    // The harness or source of a spend row.
    std::optional<Row> row;
    AgentGroup group;
    // The folded rows of the other-harnesses group.
    std::vector<Row> folded;
    // The restart group of agents without a row (named).
    std::vector<AgentSession> sessions;
    std::vector<DesktopAppRestart> apps;
    // The quit row's Command-Q.
    bool shortcut = false;
};

struct Column {
    double top = 10;
    double bottom = 7;
    double side = 17;
    std::vector<Element> elements;
};

// Full separators reach this far past the column's sides.
inline constexpr double bleed = 17;

Column layout(const Input& in);

// A CLI message as the body shows it, as the sign-in error or the message line (`shownAs`)
// under the top area `top`: the CLI's closing "Try Refresh." names the control on screen that
// tries again, since Refresh itself sits in the settings card.
QString nextStep(const QString& text, Kind shownAs, Kind top);

// The rows under one agent's row of the body.
AgentGroup agentGroup(const Harness& harness, const Input& in);

} // namespace MenuBodyLayout
