/*
 * Turns key presses into search shortcuts, keeps them in the user defaults and words them for
 * display. A shortcut is a virtual key code, a modifier mask and a label fixed when the key was
 * pressed, so showing it later needs no keyboard layout. Reading the defaults tells a shortcut
 * never set, which gives the standard one, from one that was cleared, which gives none.
 */
#include "search/SearchShortcut.h"

#include "platform/KeyPositions.h"
#include "platform/KeyboardLayout.h"
#include "ui/KeyNames.h"

#include <QKeyEvent>
#include <QVariantMap>
#include <array>
#include <map>
#include <xkbcommon/xkbcommon.h>

namespace {

// The virtual key codes of F1 to F20, in order.
constexpr std::array<quint32, 20> functionKeys{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                               103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

// Labels for keys that type no readable character, built once on first use. The function keys are
// numbered by position: 122 at index 0 becomes "F1" and 90 at index 19 becomes "F20".
const std::map<quint32, QString>& namedKeys() {
    static const std::map<quint32, QString> names = [] {
        std::map<quint32, QString> table{
            {49, KeyNames::key(Qt::Key_Space)},   {36, KeyNames::key(Qt::Key_Return)},
            {48, KeyNames::key(Qt::Key_Tab)},     {51, KeyNames::key(Qt::Key_Backspace)},
            {117, KeyNames::key(Qt::Key_Delete)}, {53, KeyNames::key(Qt::Key_Escape)},
            {126, QStringLiteral("\u2191")},      {125, QStringLiteral("\u2193")},
            {123, QStringLiteral("\u2190")},      {124, QStringLiteral("\u2192")},
        };
        for (std::size_t i = 0; i < functionKeys.size(); ++i)
            table[functionKeys[i]] = QStringLiteral("F%1").arg(i + 1);
        return table;
    }();
    return names;
}

// Tests the stored type itself, because QVariant would also convert a string such as "40" to a
// number.
bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// An integer of the stored entry within 32 unsigned bits.
std::optional<quint32> field(const QVariantMap& entry, const QString& name) {
    const QVariant value = entry.value(name);
    if (!isInteger(value))
        return std::nullopt;
    const qlonglong number = value.toLongLong();
    // 4294967295 passes, while 4294967296 and -1 give none instead of being cut to 32 bits.
    if (number < 0 || number > 0xffffffffLL)
        return std::nullopt;
    return quint32(number);
}

} // namespace

SearchShortcut SearchShortcut::standard() {
    return {40, shift | command, QStringLiteral("K")};
}

// Modifiers outside these four, such as the keypad flag, are dropped. modifierKeycaps() maps the
// same four back.
quint32 SearchShortcut::mask(Qt::KeyboardModifiers modifiers) {
    quint32 out = 0;
    if (modifiers & Qt::ControlModifier)
        out |= control;
    if (modifiers & Qt::AltModifier)
        out |= option;
    if (modifiers & Qt::ShiftModifier)
        out |= shift;
    if (modifiers & Qt::MetaModifier)
        out |= command;
    return out;
}

std::optional<SearchShortcut> SearchShortcut::fromKeyDown(const QKeyEvent& event) {
    const auto code = KeyPositions::virtualKeyCode(event.nativeScanCode());
    if (!code)
        return std::nullopt;
    SearchShortcut shortcut{*code, mask(event.modifiers()), {}};
    // Named keys come first, so Space or Return never reaches the layout lookup, where trimming
    // would leave an empty label.
    if (const auto named = namedKeys().find(*code); named != namedKeys().end()) {
        shortcut.keyLabel = named->second;
        return shortcut;
    }
    if (const auto symbol = KeyboardLayout::symbolAt(std::uint8_t(event.nativeScanCode()))) {
        char text[16] = {};
        // The returned length counts the closing zero byte, so "k" gives 2 and becomes "K"; 1 or
        // less means there is no text to show.
        if (xkb_keysym_to_utf8(*symbol, text, sizeof text) > 1)
            shortcut.keyLabel = QString::fromUtf8(text).toUpper().trimmed();
    }
    // Without a usable character the label falls back to the code, for example "Key 10".
    if (shortcut.keyLabel.isEmpty())
        shortcut.keyLabel = QStringLiteral("Key %1").arg(*code);
    return shortcut;
}

std::optional<SearchShortcut> SearchShortcut::stored(const UserDefaults& defaults) {
    if (!defaults.contains(defaultsKey))
        return standard();
    const QVariantMap entry = defaults.value(defaultsKey).toMap();
    const auto code = field(entry, QStringLiteral("keyCode"));
    const auto modifiers = field(entry, QStringLiteral("modifiers"));
    const QVariant label = entry.value(QStringLiteral("label"));
    // An empty map ends here, as does a damaged entry: both mean no shortcut, not the standard
    // one.
    if (!code || !modifiers || label.typeId() != QMetaType::QString)
        return std::nullopt;
    return SearchShortcut{*code, *modifiers, label.toString()};
}

std::optional<SearchShortcut> SearchShortcut::stored() {
    return stored(UserDefaults::standard());
}

// Clearing writes an empty map and keeps the entry, because a missing entry would make stored()
// return the standard shortcut again.
void SearchShortcut::store(const std::optional<SearchShortcut>& shortcut, UserDefaults defaults) {
    QVariantMap entry;
    if (shortcut) {
        entry.insert(QStringLiteral("keyCode"), qlonglong(shortcut->keyCode));
        entry.insert(QStringLiteral("modifiers"), qlonglong(shortcut->carbonModifiers));
        entry.insert(QStringLiteral("label"), shortcut->keyLabel);
    }
    defaults.setValue(defaultsKey, entry);
}

QStringList SearchShortcut::modifierKeycaps(quint32 mask) {
    Qt::KeyboardModifiers held;
    held.setFlag(Qt::ControlModifier, mask & control);
    held.setFlag(Qt::AltModifier, mask & option);
    held.setFlag(Qt::ShiftModifier, mask & shift);
    held.setFlag(Qt::MetaModifier, mask & command);
    return KeyNames::modifiers(held);
}

QStringList SearchShortcut::keycaps() const {
    // The key's label goes last, after the modifiers, and text() keeps that order.
    return modifierKeycaps(carbonModifiers) << keyLabel;
}

QString SearchShortcut::text() const {
    return keycaps().join(QLatin1Char('+'));
}

// Shift alone is not enough for an ordinary key: Shift with K gives false, but Shift with F5 (code
// 96) gives true because function keys need no modifier.
bool SearchShortcut::canBeGlobal() const {
    return (carbonModifiers & (command | option | control)) ||
           std::find(functionKeys.begin(), functionKeys.end(), keyCode) != functionKeys.end();
}

QString SearchShortcut::sendChatKeycap() {
    // XK_period, XK_greater.
    return KeyboardLayout::hasKeyTyping(0x2e, 0x3e)
               ? KeyNames::combination(Qt::ShiftModifier, QStringLiteral("."))
               : QStringLiteral(">");
}
