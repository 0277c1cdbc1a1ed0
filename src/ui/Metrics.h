#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The sizes the views share, in points: C++ reads Metrics::name(), QML the `Metrics` singleton
// of Corvane.UI.
class Metrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The panel surface's width, which its rows and charts fill.
    Q_PROPERTY(double menuPanelWidth READ menuPanelWidth CONSTANT)
    static constexpr double menuPanelWidth() { return 312; }
    // The corners of a card shown beside the panel: child panels, hover and side cards.
    Q_PROPERTY(double cardRadius READ cardRadius CONSTANT)
    static constexpr double cardRadius() { return 10; }
    // The room around a child panel's card that animates its own size (left, right, below).
    Q_PROPERTY(double cardMargin READ cardMargin CONSTANT)
    static constexpr double cardMargin() { return 24; }
    // The buttons of the dark windows' pages.
    Q_PROPERTY(double buttonHeight READ buttonHeight CONSTANT)
    static constexpr double buttonHeight() { return 48; }
};
