#pragma once

#include "ui/Flag.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The hover state of one line chart, in two boxes observed apart: `day`, the day under the
// pointer (none while the pointer is off the plot), and `card`, the day the day card shows,
// which takes every new hovered day and keeps the last one so a closing card keeps its figures.
// A box holds a day index, or nothing.
class HoverFlags : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Flag* day READ day CONSTANT)
    Q_PROPERTY(Flag* card READ card CONSTANT)

public:
    explicit HoverFlags(QObject* parent = nullptr) : QObject(parent) {}

    Flag* day() { return &day_; }
    Flag* card() { return &card_; }

    static std::optional<int> index(const Flag& flag) {
        const QVariant& v = flag.value();
        bool ok = false;
        const int i = v.toInt(&ok);
        return v.isValid() && !v.isNull() && ok ? std::optional(i) : std::nullopt;
    }
    static QVariant value(std::optional<int> index) {
        return index ? QVariant(*index) : QVariant();
    }

private:
    Flag day_;
    Flag card_;
};
