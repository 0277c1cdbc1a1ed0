#pragma once

#include "cli/Harness.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/agents/SetupDetail.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <map>
#include <optional>
#include <set>

// The state badge in an agent tile's corner. Capitalised: QML reads only enum keys that begin
// with a capital.
namespace HarnessTileBadge {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { None, Update, Check };
Q_ENUM_NS(Kind)
} // namespace HarnessTileBadge

// One agent tile of the agent grid: its name, status line, colour, state badge, dimming, the
// Claude tile's CLI/Desktop choice, what assistive technology reads and its hover card. Pure
// over the flow's state at one moment.
struct HarnessTileCell {
    // What every tile reads of the flow, taken once per change.
    struct Flow {
        std::set<QString> selected;
        std::map<QString, bool> results;
        // Set up for another account or endpoint (the plan's reconnect set).
        std::set<QString> foreign;
        QStringList connects;
        QStringList disconnects;
        OnboardingSetup::Case setup = OnboardingSetup::Case::idle;
        // Connectors pending: available, not skipped and among the setup's targets.
        std::set<QString> connectorsPending;
        // Per agent id: its connectors are configured (none: nothing to show).
        std::map<QString, std::optional<bool>> connectorsConfigured;

        static Flow of(const OnboardingModel& model);
    };

    using Badge = HarnessTileBadge::Kind;

    Harness harness;
    std::optional<Harness> desktop;
    bool big = true;

    QString name;
    bool installed = false;
    bool anySelected = false;
    bool running = false;
    bool choosable = false;
    bool desktopForeign = false;
    QString status;
    QString claudeSummary;
    // The status line shows the summary with its chevron (else `status`).
    bool showsSummary = false;
    QColor statusColor;
    Badge badge = Badge::None;
    double opacity = 1;
    bool grey = false;
    bool beta = false;
    // The CLI/Desktop rows of the Claude tile's menu.
    bool cliChecked = false;
    bool desktopChecked = false;
    QString accessibleValue;
    QString hint;
    SetupDetail detail;
    std::optional<SetupDetail> desktopDetail;

    static HarnessTileCell make(const Harness& harness, const std::optional<Harness>& desktop,
                                bool big, const Flow& flow);
};
