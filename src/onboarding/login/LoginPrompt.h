#pragma once

#include "onboarding/flight/Genie.h"
#include "policy/PolicySnapshot.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// The start-at-login question asked once the onboarding window has gone into the status item,
// and the note that says where the app went when it could not: when it is asked, what each
// surface says and where it goes. Screen coordinates, y down.
namespace LoginPrompt {

enum class State { idle, working, requiresApproval, failed };

// The question is asked unless the policy is not ready or forbids launch at login, or launch at
// login is already on.
bool needed(const PolicySnapshot& policy, bool loginEnabled);

struct Button {
    enum class Action { start, close, openSettings };
    QString title;
    Action action = Action::close;
    bool primary = false;
    bool busy = false;
    bool operator==(const Button&) const = default;
};

// What the prompt or note shows in a state: the notice (on the note only) and the question
// (when it is asked), then the buttons left to right.
struct Content {
    QString noticeTitle;
    QString noticeBody;
    QString askTitle;
    QString askBody;
    std::vector<Button> buttons;
    bool operator==(const Content&) const = default;

    static Content make(State state, const QString& failure, std::optional<Genie::Notice> notice,
                        bool asksLogin);
};

// The popover's window hangs with its top edge at the bottom of the status item's window, so the
// item's figure stays whole (with no arrow to reach into the bar, an overlap only covers it);
// none when it is already within half a point of that.
std::optional<double> popoverTop(const QRectF& itemWindow, double currentTop);
// The note hangs centred on its screen, 8 points under the bar at the top of it (the reserved
// top edge or the status strip, whichever reaches lower), rounded to whole points.
QPointF notePosition(const QRectF& screen, QSizeF note, double barThickness);

} // namespace LoginPrompt
