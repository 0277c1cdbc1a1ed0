/*
 * Reads and writes the saved row layouts through a cache in front of the user defaults. `remember`
 * goes through `saved`, so the stored layout is in the cache before it is compared.
 */
#include "companion/HarnessLayouts.h"

#include <QUrl>

// User "a/b" with 7 days gives "harnessLayout.a%2Fb#7". A "#" in the id becomes "%23", so the
// separator stays unambiguous.
QString HarnessLayouts::key(const std::optional<QString>& user, Key days) {
    // Percent-encoded so that "/" and "\" in an id cannot open a settings group.
    return QStringLiteral("harnessLayout.") +
           QString::fromLatin1(QUrl::toPercentEncoding(user.value_or(QString()))) +
           QLatin1Char('#') + QString::number(days);
}

std::optional<HarnessLayout> HarnessLayouts::saved(const QString& key) {
    if (auto it = saved_.find(key); it != saved_.end())
        return it->second;
    // Without a store nothing is cached, so a later call asks for the store again.
    std::optional<UserDefaults> store = store_();
    if (!store)
        return std::nullopt;
    std::optional<HarnessLayout> layout;
    QVariant stored = store->value(key);
    if (stored.isValid())
        layout = HarnessLayout::decoded(stored.toByteArray());
    saved_[key] = layout;
    return layout;
}

void HarnessLayouts::remember(const QString& key, const HarnessLayout& layout) {
    std::optional<UserDefaults> store = store_();
    if (!store)
        return;
    auto kept = saved(key);
    if (kept && *kept == layout)
        return;
    store->setValue(key, layout.encoded());
    saved_[key] = layout;
}

std::optional<HarnessLayout> HarnessLayouts::loading(const QString& key) {
    if (held_)
        return held_;
    return saved(key);
}
