#pragma once

#include <QObject>

// The sizes and spacing the views share, in points: C++ reads Metrics::name(), QML the
// `Metrics` singleton of Corvane.UI.
class Metrics : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The panel surface's width.
    Q_PROPERTY(double menuPanelWidth READ menuPanelWidth CONSTANT)
    static constexpr double menuPanelWidth() { return 312; }
};
