#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// How tall a picker's result list is and whether its bottom edge fades: a fixed height, or the
// content's height up to a maximum; the last 14 points fade while the content's bottom edge lies
// more than a point below the visible area, and the fade goes once the list is scrolled to its
// end. Main thread only.
class SelectorScrollState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The fixed height, used while there is no maximum.
    Q_PROPERTY(double fixedHeight READ fixedHeight WRITE setFixedHeight NOTIFY changed)
    // 0: no maximum (the list is fixedHeight tall).
    Q_PROPERTY(double maxHeight READ maxHeight WRITE setMaxHeight NOTIFY changed)
    Q_PROPERTY(double contentHeight READ contentHeight WRITE setContentHeight NOTIFY changed)
    Q_PROPERTY(double contentY READ contentY WRITE setContentY NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(double contentBottom READ contentBottom NOTIFY changed)
    Q_PROPERTY(bool fades READ fades NOTIFY changed)

public:
    static constexpr double fadeHeight = 14;

    using QObject::QObject;

    double fixedHeight() const { return fixedHeight_; }
    void setFixedHeight(double value) { set(fixedHeight_, value); }
    double maxHeight() const { return maxHeight_; }
    void setMaxHeight(double value) { set(maxHeight_, value); }
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double value) { set(contentHeight_, value); }
    double contentY() const { return contentY_; }
    void setContentY(double value) { set(contentY_, value); }

    double height() const;
    // The content's bottom edge in the list's scrolled coordinates.
    double contentBottom() const { return contentHeight_ - contentY_; }
    bool fades() const;

signals:
    void changed();

private:
    void set(double& field, double value);

    double fixedHeight_ = 0;
    double maxHeight_ = 0;
    double contentHeight_ = 0;
    double contentY_ = 0;
};
