/*
 * Builds the written form of a shortcut from the modifier words and the key's own word.
 */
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

// The key goes in as the last entry of the list, so the separator appears only between words: Alt
// with "Tab" gives "Alt+Tab", no modifiers give plain "Tab".
QString combination(Qt::KeyboardModifiers held, const QString& key) {
    return (modifiers(held) << key).join(QLatin1Char('+'));
}

QString key(Qt::Key key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    // Letters and digits end up here too, so an empty result means no special word.
    default:
        return {};
    }
}

} // namespace KeyNames
