#pragma once

#include "charts/TokenRateCardModel.h"

#include <QPointer>
#include <QQuickPaintedItem>

// Draws the token-rate card's plot from its card model: the dashed dollar grid with its labels,
// the base line and the date labels (faded in by `fade`), the model lines under the white total
// line, and the hovered day's rule and dots. The chart area is 112 points high; the date labels
// sit under it. Hover goes to the card model; it comes from a passive hover handler in QML, so
// that the card around the plot keeps its own hover while the pointer is over the plot.
class TokenRatePlotItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(TokenRateCardModel* card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(double fade READ fade WRITE setFade NOTIFY fadeChanged)

public:
    static constexpr double axisHeight = 16;

    explicit TokenRatePlotItem(QQuickItem* parent = nullptr);

    TokenRateCardModel* card() const { return card_; }
    void setCard(TokenRateCardModel* card);
    double fade() const { return fade_; }
    void setFade(double fade);
    void paint(QPainter* painter) override;

    // The pointer at `position` in the item, or gone.
    Q_INVOKABLE void pointerAt(QPointF position);
    Q_INVOKABLE void pointerLeft();

signals:
    void cardChanged();
    void fadeChanged();

private:
    QPointer<TokenRateCardModel> card_;
    QMetaObject::Connection watch_;
    double fade_ = 0;
};
