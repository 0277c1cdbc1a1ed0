/*
 * Works out the row's glyph, end item and padding from the current fields on each call, so no
 * derived value is stored.
 */
#include "menu/panel/ActionRowModel.h"

ActionRowModel::Glyph ActionRowModel::glyph() const {
    if (hasIcon_)
        return Glyph::icon;
    return symbol_.isEmpty() ? Glyph::none : Glyph::symbol;
}

ActionRowModel::EndItem ActionRowModel::endItem() const {
    if (loading_)
        return EndItem::spinner;
    return trailing_.isEmpty() ? EndItem::none : EndItem::trailing;
}

double ActionRowModel::verticalPadding() const {
    // Zero is a real inset; only a negative one falls through to the defaults.
    if (verticalInset_ >= 0)
        return verticalInset_;
    return compact_ ? 5 : 9;
}
