/*
 * Keeps the hovered and the pinned row id in boxes that the rows share.
 */
#include "ui/RowHover.h"

#include "ui/Flag.h"

namespace RowHover {

namespace {
bool holds(const Flag& box, const QString& id) {
    // An invalid QVariant reads as an empty string, so validity is tested first lest none match an
    // empty id.
    return box.value().isValid() && box.value().toString() == id;
}
} // namespace

void entered(Flag& hover, const QString& id) {
    hover.setValue(id);
}

void left(Flag& hover, const QString& id) {
    if (holds(hover, id))
        hover.setValue(QVariant());
}

void clicked(Flag& pinned, const QString& id) {
    pinned.setValue(holds(pinned, id) ? QVariant() : QVariant(id));
}

} // namespace RowHover
