#pragma once

#include <QQuickPaintedItem>

// The charts' loading spinner: in an 18-point square at the centre, a faint full ring and an arc
// of 0.28 of it turning once a second by the views' clock. Every frame while shown.
class ChartSpinnerItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ChartSpinnerItem(QQuickItem* parent = nullptr);
    ~ChartSpinnerItem() override;
    void paint(QPainter* painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow(bool on);
    bool listening_ = false;
};
