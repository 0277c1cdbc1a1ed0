#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// Keys as a Linux desktop names them: the modifiers as words, Ctrl, Alt, Shift and Super (Qt's
// Meta), always in that order, and a key with its modifiers written as one ("Ctrl+Shift+K").
namespace KeyNames {

QStringList modifiers(Qt::KeyboardModifiers held);
QString combination(Qt::KeyboardModifiers held, const QString& key);
// A named key's word ("Enter", "Esc", "Backspace", "Delete", "Tab", "Space"); empty for any
// other key.
QString key(Qt::Key key);

} // namespace KeyNames
