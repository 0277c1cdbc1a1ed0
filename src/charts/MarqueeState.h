#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>

// The scroll of a one-line label that may not fit its box: while running and wider than the
// box by more than half a point, the text glides left until its end shows (32 points a second,
// never under 0.6 s), rests 1.2 s, glides back in 0.6 of that time, rests 0.8 + 0.45 s and
// repeats; stopped, it eases back to its start in 0.25 s. Any change of either width or of the
// running wish starts over from where the text is. Main thread only.
class MarqueeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)
    Q_PROPERTY(double boxWidth READ boxWidth WRITE setBoxWidth NOTIFY boxWidthChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    // Both follow the widths as well as the offset.
    Q_PROPERTY(bool fadesLeft READ fadesLeft NOTIFY fadesChanged)
    Q_PROPERTY(bool fadesRight READ fadesRight NOTIFY fadesChanged)

public:
    struct Move {
        double to = 0;
        double seconds = 0;
        QEasingCurve::Type easing = QEasingCurve::Linear;
        bool operator==(const Move&) const = default;
    };

    explicit MarqueeState(QObject* parent = nullptr);

    double textWidth() const { return textWidth_; }
    double boxWidth() const { return boxWidth_; }
    bool running() const { return running_; }
    double offset() const { return offset_; }
    double overflow() const { return textWidth_ - boxWidth_; }
    // The left edge fades once the text has moved; the right while more text hides there.
    bool fadesLeft() const { return offset_ > 0.5; }
    bool fadesRight() const { return overflow() - 0.5 > offset_; }
    bool looping() const { return looping_; }
    // The last glide started, for the views' tests.
    const Move& lastMove() const { return lastMove_; }

    void setTextWidth(double width);
    void setBoxWidth(double width);
    // Restarts only when the wish changes.
    void setRunning(bool running);
    void restart();

signals:
    void textWidthChanged();
    void boxWidthChanged();
    void runningChanged();
    void offsetChanged();
    void fadesChanged();

private:
    void loop(int run, double overflow, double seconds);
    void glide(double to, double seconds, QEasingCurve::Type easing);
    void after(double seconds, int run, std::function<void()> step);

    double textWidth_ = 0;
    double boxWidth_ = 0;
    bool running_ = false;
    double offset_ = 0;
    bool looping_ = false;
    int run_ = 0;
    Move lastMove_;
    QVariantAnimation animation_;
};
