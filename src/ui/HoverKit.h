#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class Flag;

// The hover rules for QML: the hover button's fill, the shared row-hover box and the cursor
// gate (HoverButton, RowHover, CursorGate).
class HoverKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static double fillOpacity(bool pressed, bool hovered, bool selected);
    Q_INVOKABLE static void rowEntered(Flag* hover, const QString& id);
    Q_INVOKABLE static void rowLeft(Flag* hover, const QString& id);
    Q_INVOKABLE static void rowClicked(Flag* pinned, const QString& id);
    Q_INVOKABLE static bool gateArmed();
    Q_INVOKABLE static void armGate();
};
