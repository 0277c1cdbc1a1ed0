#pragma once

#include <QRectF>
#include <optional>

// The editor window's height rules: the room a screen leaves, the height the page asks for, the
// eased change of the scrolling fields area and the clamp into the screen. Qt coordinates (y
// grows downwards). Pure functions.
namespace WorkloadWindowSizing {

inline constexpr double easeSeconds = 0.28;
inline constexpr double tickSeconds = 1.0 / 120;

// The visible height of the screen less 24; unlimited without a screen.
double room(const std::optional<QRectF>& visible);
double targetHeight(double room, double contentHeight);
// The fields area's height: what the fields want, at most 340 and what the room leaves after the
// rest of the page, but never less than fieldsMinimum (or what they want, when less): on a
// screen too short for that the page scrolls.
double fieldsTarget(double wanted, double room, double chrome);

// Whether the page must close its margins and leave out its illustration for the fields to keep
// fieldsMinimum (or what they want, when less): when the room less the page's full chrome (its
// height without the fields, margins and illustration included) leaves them less.
bool compact(double room, double fullChrome, double wanted);

// The timing curve with control points (0.32, 0.72) and (0, 1) at progress p in [0, 1].
double eased(double p);

// One running change of the fields area, from its height at the start towards a target, with
// the rest of the page's height frozen for its duration.
struct Ease {
    double from = 0;
    double to = 0;
    double start = 0;
    double chrome = 0;

    double progress(double now) const;
    double height(double now) const { return from + (to - from) * eased(progress(now)); }
};

// The frame of the target height that keeps the top edge and the horizontal centre, kept 12
// points inside the visible frame (the top margin winning); none when within 0.5 of the frame.
std::optional<QRectF> fit(const QRectF& frame, double height, double width,
                          const std::optional<QRectF>& visible);

} // namespace WorkloadWindowSizing
