#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

// Shows items in a window of their own with a black background and pictures it, with whichever
// renderer the test runs under (software under the gui label, OpenGL under x11).
class ShownItem {
public:
    ShownItem(QQuickItem* item, QSize size);
    QImage grab();
    QQuickWindow& window() { return *window_; }

private:
    std::unique_ptr<QQuickWindow> window_;
};

class LogoEnvironment;

// The checks both renderers must pass.
namespace ViewChecks {

// A cube to turn as the logo, in a room with something to reflect.
extern const char* cube;
std::shared_ptr<const LogoEnvironment> room();

// The route field shows the fragment function at sample points, in several strategies.
void routeFieldMatchesTheFragmentFunction();
// The spinning logo matches the CPU picture inside its silhouette, on a transparent ground with a
// margin all round.
void spinningLogoMatchesTheSoftwarePicture();

} // namespace ViewChecks
