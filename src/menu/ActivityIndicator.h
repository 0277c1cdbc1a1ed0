#pragma once

#include <QQuickPaintedItem>

// The small busy spinner of a row's end: twelve fading spokes turning once a second by the views'
// clock, redrawn every animation frame while shown.
class ActivityIndicator : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ActivityIndicator(QQuickItem* parent = nullptr);
    ~ActivityIndicator() override;
    void paint(QPainter* painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow(bool on);
    bool listening_ = false;
};
