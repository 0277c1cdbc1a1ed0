/*
 * Keeps a segmented control's items, selection and pending press, and derives the shown pill and
 * the thumb's rectangle from them. A press is recorded at once and committed later through the
 * scheduler, while the sizes the pills report are laid end to end to place the thumb. Setters also
 * signal the derived values they affect, so bindings read those again.
 */
#include "ui/PillControlModel.h"

#include "platform/Scheduler.h"
#include "ui/Colors.h"
#include "ui/Motion.h"
#include "ui/ViewEnvironment.h"

#include <QColor>
#include <QPointer>
#include <algorithm>

void PillControlModel::setItems(const QVariantList& items) {
    items_ = items;
    emit itemsChanged();
    emit shownChanged();
    emit thumbFrameChanged();
}

void PillControlModel::setSelection(const QVariant& selection) {
    selection_ = selection;
    emit selectionChanged();
    emit shownChanged();
    emit thumbFrameChanged();
}

void PillControlModel::setDisabled(const QList<bool>& flags) {
    disabled_ = flags;
    emit disabledChanged();
}

void PillControlModel::setReselects(const QList<bool>& flags) {
    reselects_ = flags;
    emit reselectsChanged();
}

void PillControlModel::setHeight(double height) {
    height_ = height;
    emit heightChanged();
    emit thumbFrameChanged();
}

void PillControlModel::setPressed(const QVariant& item) {
    pressed_ = item;
    emit shownChanged();
    emit thumbFrameChanged();
}

bool PillControlModel::flag(const QList<bool>& flags, int index) {
    // The flag list may be shorter than the items: an index without an entry counts as false.
    return index >= 0 && index < flags.size() && flags[index];
}

bool PillControlModel::isDisabled(int index) const {
    return flag(disabled_, index);
}

int PillControlModel::shownIndex() const {
    const QVariant s = shown();
    if (!s.isValid())
        return -1;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i] == s)
            return i;
    return -1;
}

void PillControlModel::choose(int index) {
    if (index < 0 || index >= items_.size() || isDisabled(index))
        return;
    const QVariant item = items_[index];
    const QVariant current = shown();
    // Pressing the shown pill moves nothing, so it skips the pending press and the spring; the
    // choice is signalled directly, and only if that pill reselects.
    if (current.isValid() && item == current) {
        if (flag(reselects_, index))
            emit selected(item);
        return;
    }
    setPressed(item);
    // The model may be destroyed before the scheduled call runs; the guarded pointer is null then.
    QPointer<PillControlModel> self(this);
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(0), [self, item] {
        if (!self)
            return;
        workloadMotion([&] {
            // The owner takes the new selection while the press still covers it. Clearing the
            // press first would make shown() fall back to the old selection and send the thumb
            // back for a moment.
            emit self->selected(item);
            self->setPressed(QVariant());
        });
    });
}

void PillControlModel::report(int index, double width, double height) {
    if (index < 0 || index >= items_.size())
        return;
    const QSizeF size(width, height);
    const QString k = key(items_[index]);
    const auto it = sizes_.constFind(k);
    // An unchanged size ends here, so a repeated layout report does not make the thumb's frame be
    // read again.
    if (it != sizes_.constEnd() && *it == size)
        return;
    sizes_.insert(k, size);
    ++sizeStores_;
    emit thumbFrameChanged();
}

std::optional<QRectF> PillControlModel::thumbFrame(const QVariant& item) const {
    if (!item.isValid())
        return std::nullopt;
    double rowHeight = 0;
    bool measured = false;
    for (const QVariant& i : items_) {
        const auto it = sizes_.constFind(key(i));
        if (it != sizes_.constEnd()) {
            rowHeight = measured ? std::max(rowHeight, it->height()) : it->height();
            measured = true;
        }
    }
    if (!measured)
        rowHeight = height_;
    double x = 0;
    // Pills sit 2 apart and are centred on the tallest measured one. With sizes 30x18 and 40x20,
    // the first is at (0, 1) and the second at (32, 0). An unmeasured pill on the way leaves x
    // unknown, hence no frame.
    for (const QVariant& i : items_) {
        const auto it = sizes_.constFind(key(i));
        if (it == sizes_.constEnd())
            return std::nullopt; // the thumb waits for the next layout pass
        if (i == item)
            return QRectF(x, (rowHeight - it->height()) / 2, it->width(), it->height());
        x += it->width() + 2;
    }
    return std::nullopt;
}

QRectF PillControlModel::shownThumbFrame() const {
    return thumbFrame(shown()).value_or(QRectF());
}

QColor PillControlModel::labelColor(bool shown, bool disabled) {
    // Being shown wins over being disabled: such a pill keeps the full text colour.
    if (shown)
        return Colors::text();
    QColor muted = Colors::mutedText();
    muted.setAlphaF(disabled ? 0.45f : 1.0f);
    return muted;
}

QColor PillControlModel::pillColor(int index) const {
    return labelColor(index == shownIndex(), isDisabled(index));
}
