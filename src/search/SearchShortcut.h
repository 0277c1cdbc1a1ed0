#pragma once

#include "platform/UserDefaults.h"

#include <QString>
#include <QStringList>
#include <optional>

class QKeyEvent;

// The global search shortcut: a key by its position (the virtual key code of the US layout),
// modifiers in the stored mask (Command 0x100, Shift 0x200, Option 0x800, Control 0x1000;
// Command is the Super key here, Option the Alt key) and the label of the key.
struct SearchShortcut {
    static constexpr quint32 command = 0x100;
    static constexpr quint32 shift = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 control = 0x1000;
    static inline const QString defaultsKey = QStringLiteral("corvaneSearchShortcut");

    quint32 keyCode = 0;
    quint32 carbonModifiers = 0;
    QString keyLabel;

    bool operator==(const SearchShortcut&) const = default;

    // Shift-Command-K.
    static SearchShortcut standard();
    // A key press: its position, its modifiers and the label on its cap (a named key's symbol,
    // else what the key types without modifiers, upper-cased, else "Key <code>"). None for a key
    // that has no position in the table (it could never be registered).
    static std::optional<SearchShortcut> fromKeyDown(const QKeyEvent& event);
    // The stored mask of Qt's modifiers; Caps Lock, the keypad and others are ignored.
    static quint32 mask(Qt::KeyboardModifiers modifiers);

    // The stored shortcut; the standard one when none is stored; none when the user cleared it
    // (an empty entry) or the entry cannot be read.
    static std::optional<SearchShortcut> stored(const UserDefaults& defaults);
    static std::optional<SearchShortcut> stored();
    // Writes the entry; an empty one for none, so a cleared shortcut stays cleared.
    static void store(const std::optional<SearchShortcut>& shortcut, UserDefaults defaults);

    // The modifiers' names first (Ctrl, Alt, Shift, Super), the key's label last.
    QStringList keycaps() const;
    // The names of the held modifiers alone, in the same order.
    static QStringList modifierKeycaps(quint32 mask);
    // Written as one, as a sentence names it: "Shift+Super+K".
    QString text() const;
    // Command, Option or Control is held, or the key is one of F1 to F20; Shift alone is not
    // enough.
    bool canBeGlobal() const;

    // The key cap of the send hint: "Shift+." when the current layout types "." and, with
    // Shift, ">" on one key; else ">".
    static QString sendChatKeycap();
};
