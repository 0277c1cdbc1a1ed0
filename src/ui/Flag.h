#pragma once

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

// A small observable box for a view's own transient state (hover, pressed, measured sizes,
// popover switches): one value, and every assignment notifies, so the views that read it redraw.
// Owned by the view that needs it, never by the shared model.
class Flag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit Flag(QVariant initial = {}, QObject* parent = nullptr)
        : QObject(parent), value_(std::move(initial)) {}

    const QVariant& value() const { return value_; }
    void setValue(const QVariant& value) {
        value_ = value;
        emit valueChanged();
    }

signals:
    void valueChanged();

private:
    QVariant value_;
};
