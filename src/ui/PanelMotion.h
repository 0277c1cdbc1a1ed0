#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The motion switch of one child panel: on once the presented panel has settled, off again
// from its dismissal; a resize of its content animates only while it is on.
class PanelMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ on NOTIFY onChanged)

public:
    explicit PanelMotion(QObject* parent = nullptr) : QObject(parent) {}
    bool on() const { return on_; }
    void setOn(bool on) {
        if (on_ == on)
            return;
        on_ = on;
        emit onChanged();
    }

signals:
    void onChanged();

private:
    bool on_ = false;
};
