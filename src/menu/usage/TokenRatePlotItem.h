#pragma once

#include "menu/usage/TokenRateCardModel.h"
#include "ui/Follow.h"

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// Draws around the token-rate card's lines (the history plot draws those) from its card model:
// under them the dashed dollar grid with its labels and the base line (faded in by `fade`); over
// them, as `marks`, the hovered day's rule and dots. 112 points high; the date axis sits under
// it. The pointer reaches the card model through a passive hover handler in QML, so that the
// card around the plot keeps its own hover while the pointer is over the plot.
class TokenRatePlotItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TokenRateCardModel* card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(double fade READ fade WRITE setFade NOTIFY fadeChanged)
    Q_PROPERTY(bool marks MEMBER marks_ NOTIFY marksChanged)

public:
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
    void marksChanged();

private:
    void paintFrame(QPainter& p);
    void paintMarks(QPainter& p);

    Follow<TokenRateCardModel> card_{this};
    double fade_ = 0;
    bool marks_ = false;
};
