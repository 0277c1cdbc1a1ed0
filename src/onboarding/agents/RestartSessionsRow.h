#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The control a row of "Restart your sessions" offers for its session's state. Capitalised: QML
// reads only enum keys that begin with a capital.
namespace RestartSessionControl {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { Restarting, Copy, Working, None, Restart };
Q_ENUM_NS(Kind)
} // namespace RestartSessionControl

// One session of "Restart your sessions": the agent, where it runs, its folder, and the control
// its state allows. Its row in the view reads it as it is.
struct RestartSessionsRow {
    Q_GADGET
    QML_VALUE_TYPE(restartSessionsRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString harness MEMBER harness)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString title MEMBER title)
    // Empty for none.
    Q_PROPERTY(QString folder READ shownFolder)
    Q_PROPERTY(QString folderTip MEMBER folderTip)
    // A RestartSessionControl as a number: Qt 6.4's compiled bindings fail on a value type's
    // property whose type is an enum of a namespace.
    Q_PROPERTY(int control READ shownControl)
    Q_PROPERTY(QString controlTitle READ controlTitle)
    Q_PROPERTY(bool confirming MEMBER confirming)
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    using Control = RestartSessionControl::Kind;

    QString id;
    QString harness;
    // The agent's name.
    QString name;
    QString title;
    std::optional<QString> folder;
    QString folderTip;
    Control control = Control::None;
    bool confirming = false;
    QString tooltip;
    bool operator==(const RestartSessionsRow&) const = default;

    QString shownFolder() const { return folder.value_or(QString()); }
    int shownControl() const { return int(control); }
    QString controlTitle() const {
        return confirming ? QStringLiteral("Confirm restart") : QStringLiteral("Restart");
    }
};
