#include "menu/LoadingBarItem.h"

#include "menu/FrameTicker.h"
#include "menu/LoadingBar.h"
#include "menu/ViewEnvironment.h"

#include <QPainter>

LoadingBarItem::LoadingBarItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

LoadingBarItem::~LoadingBarItem() {
    follow(false);
}

double LoadingBarItem::opacityNow() const {
    return LoadingBar::opacity(ViewEnvironment::referenceSeconds());
}

void LoadingBarItem::follow(bool on) {
    if (on == listening_)
        return;
    listening_ = on;
    FrameTicker& ticker = FrameTicker::every(LoadingBar::frameInterval);
    if (on) {
        connect(&ticker, &FrameTicker::tick, this, [this] { update(); });
        ticker.listen();
    } else {
        disconnect(&ticker, nullptr, this, nullptr);
        ticker.leave();
    }
}

void LoadingBarItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow(isVisible() && window());
}

void LoadingBarItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor white(Qt::white);
    white.setAlphaF(float(opacityNow()));
    painter->setBrush(white);
    const double r = height() / 2;
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
}
