#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <utility>

// The geometry of the onboarding window's flight into the status item: the window's picture cut
// into thin horizontal strips that slide up towards the item while they narrow, the upper strips
// leading, each fading as it nears the target. Pure; the animator feeds it rectangles and a
// progress. Rectangles here have their origin at the bottom left of the primary screen with y
// growing upwards (y is a rectangle's bottom edge, y + height its top); the animator converts
// once at the window boundary.
namespace Genie {

// Why the window did not go into the status item.
enum class Notice { otherDisplay, hidden };

struct Route {
    enum class Kind { genie, scaleAndFade, fade };
    Kind kind = Kind::genie;
    Notice notice = Notice::hidden; // fade only
    static Route genie() { return {}; }
    static Route scaleAndFade() { return {Kind::scaleAndFade, Notice::hidden}; }
    static Route fade(Notice notice) { return {Kind::fade, notice}; }
    std::optional<Notice> noticeIfAny() const {
        return kind == Kind::fade ? std::optional<Notice>(notice) : std::nullopt;
    }
    bool operator==(const Route& other) const {
        return kind == other.kind && (kind != Kind::fade || notice == other.notice);
    }
};

using Span = std::pair<double, double>;

// A display: its frame and the span of a camera housing in its top edge, if any.
struct ItemScreen {
    QRectF frame;
    std::optional<Span> notch;
};

double duration();
double stagger();
double neck();
double fadeDistance();

Route route(const std::optional<QRectF>& item, bool itemVisible,
            const std::optional<ItemScreen>& itemScreen, const std::optional<QRectF>& screen,
            bool reduceMotion);
std::optional<Span> notch(const std::optional<QRectF>& left, const std::optional<QRectF>& right);
double menuBarBottom(double screenTop, double statusBarThickness, double safeAreaTop);
QRectF destination(const QRectF& target, double menuBarBottom);
int stripCount(double height);
QRectF stripRect(int index, int count, const QRectF& window);
double localProgress(double position, double progress);
double localProgress(int index, int count, double progress);
double lineY(double position, double progress, const QRectF& from, const QRectF& to);
QRectF frame(int strip, int count, double progress, const QRectF& from, const QRectF& to);
double opacity(const QRectF& strip, const QRectF& toward);
double clamp(double value);

// For the log lines.
QString describe(const Route& route);
QString describe(const std::optional<QRectF>& rect);

} // namespace Genie
