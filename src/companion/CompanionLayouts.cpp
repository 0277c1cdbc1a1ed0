#include "companion/Companion.h"
#include "platform/UserDefaults.h"

#include <QUrl>

// The spend rows' layout: held while a range loads, remembered per account and range once the
// rows have settled.

QString Companion::harnessLayoutKey(Key days) const {
    QString user = signedInUser().value_or(QString());
    // Percent-encoded so that "/" and "\" in an id cannot open a settings group.
    return QStringLiteral("harnessLayout.") + QString::fromLatin1(QUrl::toPercentEncoding(user)) +
           QLatin1Char('#') + QString::number(days);
}

std::optional<HarnessLayout> Companion::savedHarnessLayout(Key days) {
    if (isPreview_)
        return std::nullopt;
    const QString key = harnessLayoutKey(days);
    if (auto it = layouts_.find(key); it != layouts_.end())
        return it->second;
    std::optional<HarnessLayout> layout;
    QVariant stored = UserDefaults::standard().value(key);
    if (stored.isValid())
        layout = HarnessLayout::decoded(stored.toByteArray());
    layouts_[key] = layout;
    return layout;
}

void Companion::rememberHarnessLayout() {
    const HistoryRange range = selection_->historyRange();
    const Key key = keyOf(range);
    if (isConnected()) {
        if (spendLoading(range))
            return;
        for (const Harness& h : listedHarnesses()) {
            if (harnessSpend(h.harness))
                continue;
            if (usage_.harnessTotals.count(key))
                continue;
            if (harnessCardError(h.harness))
                continue;
            auto card = harnessCardUsage(h.harness);
            if (!card || keyOf(card->second) != key)
                return;
        }
    }
    heldHarnessLayout_.reset();
    if (isPreview_ || displayHarnesses().empty())
        return;
    HarnessLayout layout = spendLayout();
    auto saved = savedHarnessLayout(key);
    if (saved && *saved == layout)
        return;
    const QString name = harnessLayoutKey(key);
    UserDefaults::standard().setValue(name, layout.encoded());
    layouts_[name] = layout;
}
