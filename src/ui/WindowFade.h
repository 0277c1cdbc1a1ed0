#pragma once

#include <QVariantAnimation>

class QWindow;

// Fades a window's opacity on Qt's animation clock (ease-out). Platforms that draw no window
// opacity (the offscreen one of the tests and the render tool) are left alone: the fade's
// timing is kept, its look is theirs to skip.
class WindowFade {
public:
    explicit WindowFade(QWindow& window);
    void to(double opacity, int milliseconds);
    void set(double opacity);
    void stop() { animation_.stop(); }

private:
    QWindow& window_;
    QVariantAnimation animation_;
};
