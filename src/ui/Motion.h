#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>

// The panel's motion for its QML views: whether the desktop asks for less motion, the panel's
// spring and the caret's glide as easings with durations, and the transaction in which a
// state change animates with the spring (workloadMotion). Each QML engine gets an instance of
// its own; they all follow the one process-wide state. Main thread only.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool springing READ springing NOTIFY springingChanged)
    Q_PROPERTY(QEasingCurve springEasing READ springEasing CONSTANT)
    Q_PROPERTY(int springDuration READ springDuration CONSTANT)
    Q_PROPERTY(QEasingCurve caretEasing READ caretEasing CONSTANT)

public:
    explicit Motion(QObject* parent = nullptr);

    static bool reduceMotion();
    // A change made inside workloadMotion is springing (for the spring's duration after it).
    static bool springing();
    static QEasingCurve springEasing();
    static int springDuration();
    // The ease-out of the caret's 0.18 s glide.
    static QEasingCurve caretEasing();

    // Asks the views to read reduceMotion again (the desktop setting or a test's override moved).
    static void refresh();

signals:
    void reduceMotionChanged();
    void springingChanged();
};

// Runs a state change with the panel's spring, or directly when the desktop asks for less
// motion: views whose animations follow Motion.springing animate what the change moves.
void workloadMotion(const std::function<void()>& change);
