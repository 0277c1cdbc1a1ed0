#pragma once

#include "graphics/ConnectDriver.h"
#include "graphics/ProgressFlow.h"
#include "graphics/RouteScene.h"
#include "graphics/StrategyLoop.h"

#include <QRectF>
#include <QString>
#include <map>
#include <vector>

// The progress page's rules: its fixed geometry (which the workload editor's diagram shares:
// `height`, `mid`, `destinationOffset`), where each agent row sits, each row's state and look,
// the heading, the scene the route field and the strategy loop draw, and what assistive
// technology reads. Points, origin at the top left of the illustration.
namespace ConnectingView {

inline constexpr double width = 940;
inline constexpr double height = 220;
inline constexpr QRectF rowRect{40, 0, 200, 44};
inline constexpr double rowSpacing = 52;
inline constexpr QRectF strategyRect{355, 0, 230, 58};
inline constexpr QRectF destinationRect{660, 0, 240, 36};
inline constexpr double destinationOffset = 24;
inline constexpr double mid = 110;

// The vertical centre of row `index` of `count`: up to three rows 52 apart, more squeezed into
// 200 points, always centred on the middle.
double rowY(int index, int count);

enum class RowState { waiting, working, done };
RowState rowState(const ConnectDriver::Item& item,
                  const std::map<QString, ConnectDriver::Times>& times);

// How one row looks in its state.
struct RowLook {
    QString status;
    double tileOpacity = 1, nameOpacity = 0.92;
    StrategyLoop::Ink statusInk = StrategyLoop::Ink::faint;
    double statusOpacity = 1;
    bool spinner = false;
    QString symbol; // "checkmark", "minus" or none
    StrategyLoop::Ink symbolInk = StrategyLoop::Ink::pelmYellow;
};
RowLook look(RouteScene::Kind kind, RowState state);

bool anyConnects(const std::vector<ConnectDriver::Item>& items);
QString title(ProgressFlow::Setup setup, bool settingUpConnectors, bool finished, bool anyConnects);
QString subtitle(bool finished);

// The scene of the driver's rows and times.
RouteScene scene(const std::vector<ConnectDriver::Item>& items,
                 const std::map<QString, ConnectDriver::Times>& times);

// The page's label: the title when finished or without a current row, else what happens to it.
QString accessibleLabel(const QString& title, bool finished,
                        const std::vector<ConnectDriver::Item>& items, qint64 index,
                        const std::map<QString, ConnectDriver::Times>& times, double now);

} // namespace ConnectingView
