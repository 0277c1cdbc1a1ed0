#include "ui/KeyNames.h"

namespace KeyNames {

QStringList modifiers(Qt::KeyboardModifiers held) {
    QStringList names;
    if (held & Qt::ControlModifier)
        names << QStringLiteral("Ctrl");
    if (held & Qt::AltModifier)
        names << QStringLiteral("Alt");
    if (held & Qt::ShiftModifier)
        names << QStringLiteral("Shift");
    if (held & Qt::MetaModifier)
        names << QStringLiteral("Super");
    return names;
}

QString combination(Qt::KeyboardModifiers held, const QString& key) {
    return (modifiers(held) << key).join(QLatin1Char('+'));
}

} // namespace KeyNames
