#pragma once

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One row of a chooser's menu: a provider's heading or a model, which carries a checkmark when
// it is the current choice.
struct ChooserRow {
    Q_GADGET
    QML_VALUE_TYPE(chooserRow)
    Q_PROPERTY(bool header READ header)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool checked MEMBER checked)

public:
    enum class Kind { header, item } kind = Kind::item;
    QString id;
    QString title;
    bool checked = false;

    bool header() const { return kind == Kind::header; }
    bool operator==(const ChooserRow&) const = default;
};
