/*
 * Repaints a card's shadow when its rectangle really changes, leaving the drawing to SoftShadow;
 * an empty card draws nothing.
 */
#include "ui/CardShadow.h"

#include "ui/SoftShadow.h"

#include <QPainter>

void CardShadow::setCard(const QRectF& card) {
    if (card == card_)
        return;
    card_ = card;
    emit cardChanged();
    update();
}

void CardShadow::paint(QPainter* painter) {
    if (card_.isEmpty())
        return;
    SoftShadow::paint(*painter, card_, radius_, blur_, color_, offset_);
}
