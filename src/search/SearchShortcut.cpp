#include "search/SearchShortcut.h"

#include "platform/KeyboardLayout.h"

#include <QVariantMap>

SearchShortcut SearchShortcut::standard() {
    return {40, shift | command, QStringLiteral("K")};
}

std::optional<SearchShortcut> SearchShortcut::stored(const UserDefaults& defaults) {
    if (!defaults.contains(defaultsKey))
        return standard();
    const QVariantMap entry = defaults.value(defaultsKey).toMap();
    bool codeRead = false;
    bool modifiersRead = false;
    const quint32 code = entry.value(QStringLiteral("keyCode")).toUInt(&codeRead);
    const quint32 modifiers = entry.value(QStringLiteral("modifiers")).toUInt(&modifiersRead);
    const QVariant label = entry.value(QStringLiteral("label"));
    if (!codeRead || !modifiersRead || !label.canConvert<QString>())
        return std::nullopt;
    return SearchShortcut{code, modifiers, label.toString()};
}

std::optional<SearchShortcut> SearchShortcut::stored() {
    return stored(UserDefaults::standard());
}

QStringList SearchShortcut::keycaps() const {
    QStringList caps;
    if (carbonModifiers & control)
        caps << QStringLiteral("\u2303");
    if (carbonModifiers & option)
        caps << QStringLiteral("\u2325");
    if (carbonModifiers & shift)
        caps << QStringLiteral("\u21e7");
    if (carbonModifiers & command)
        caps << QStringLiteral("\u2318");
    caps << keyLabel;
    return caps;
}

QString SearchShortcut::sendChatKeycap() {
    // XK_period, XK_greater.
    return KeyboardLayout::hasKeyTyping(0x2e, 0x3e) ? QStringLiteral("\u21e7.")
                                                    : QStringLiteral(">");
}
