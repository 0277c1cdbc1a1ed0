/*
 * Chooses what a command row shows at each end and its vertical padding, where a given inset of 0
 * or more overrides both defaults.
 */
#include "menu/panel/ActionRow.h"

ActionRow::Glyph ActionRow::glyph() const {
    if (hasIcon_)
        return Glyph::icon;
    return symbol_.isEmpty() ? Glyph::none : Glyph::symbol;
}

ActionRow::EndItem ActionRow::endItem() const {
    if (loading_)
        return EndItem::spinner;
    return trailing_.isEmpty() ? EndItem::none : EndItem::trailing;
}

double ActionRow::verticalPadding() const {
    if (verticalInset_ >= 0)
        return verticalInset_;
    return compact_ ? 5 : 9;
}
