#pragma once

#include "cli/Harness.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The row's choices, named for its view to compare.
namespace CleanHarnessRowKinds {
Q_NAMESPACE
QML_ELEMENT
enum class SecondLine { Status, Model, Routing, Plain };
Q_ENUM_NS(SecondLine)
enum class Trailing { Targets, Question, OnOff, Spend };
Q_ENUM_NS(Trailing)
enum class Below { Wish, Tokens, LoadingBar };
Q_ENUM_NS(Below)
} // namespace CleanHarnessRowKinds

// The rules of one agent's row in the panel: its switch with the inline confirmation (two targets
// for the Claude row while the desktop app's entry exists), its second line, its trailing area
// and the texts a screen reader hears. A pure function of the model's state; the view only
// binds to it.
struct CleanHarnessRow {
    struct Input {
        Harness harness;
        // The desktop app's entry; only for the Claude Code row.
        std::optional<Harness> desktop;
        // The wanted connected state while a switch of the agent (of the desktop entry) runs.
        std::optional<bool> ownWish;
        std::optional<bool> desktopPending;
        std::optional<QString> confirmingHarness;
        bool signedIn = false;
        bool loading = false;
        std::optional<double> spend;
        std::optional<QString> tokens;
        QString modelName;
        QString modelHelp;
        std::optional<QString> routingName;
        bool hasInlineRestart = false;
    };

    using SecondLine = CleanHarnessRowKinds::SecondLine;
    using Trailing = CleanHarnessRowKinds::Trailing;
    // What stands under the spend figure.
    using Below = CleanHarnessRowKinds::Below;

    // One row stands for the CLI and the desktop app.
    bool split = false;
    bool confirming = false;
    // On through Corvane (either target of a split row).
    bool enabled = false;
    // The wish the tile pulses for: the agent's own, else the desktop entry's.
    std::optional<bool> pulseWish;
    bool switchable = false;
    // The tile and the row take clicks.
    bool clickable = false;
    // The power glyph shows over the dimmed logo while the row is hovered: never while a change
    // of the agent (or of the Claude row's desktop target) runs or the row asks.
    bool powerHintOnHover = false;
    QString tileTooltip;
    QString tileLabel;
    QString backgroundLabel;
    QString accessibilityValue;
    // "CLI only" / "Desktop only" after the name.
    std::optional<QString> nameBadge;
    bool showsInlineRestart = false;

    SecondLine secondLine = SecondLine::Plain;
    QString secondText;
    // Padded 2 above and below (every second line but the plain off / not-installed text).
    bool secondPadded = false;
    // The model button's name frame and tooltip.
    double modelWidth = 0;
    QString modelTooltip;

    Trailing trailing = Trailing::OnOff;
    QString question;
    QString checkLabel;
    bool checkHighlighted = false;
    bool cancelHighlighted = false;
    // "Enabling…" / "Disabling…" while the agent's own switch runs.
    std::optional<QString> wishText;
    // Signed in: the figure (invisible under a bar while loading) and what stands below it.
    QString spendText;
    QString spendLabel;
    Below below = Below::Tokens;
    QString belowText;

    static CleanHarnessRow make(const Input& input);
    // The detail card shows only while the row holds the panel's hover and its timing says so,
    // no side card is open, the row is not confirming, and the pointer is not on the row's
    // inline restart control.
    static bool detailPresented(bool holdsHover, bool showing, bool sideCardOpen, bool confirming,
                                const std::optional<QString>& inlineRestartID,
                                const std::optional<QString>& hoveredRestart);
};
