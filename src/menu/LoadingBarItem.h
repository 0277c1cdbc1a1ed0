#pragma once

#include <QQuickPaintedItem>

// The loading placeholder bar: a rounded bar (radius half its height) of white whose opacity
// follows LoadingBar::opacity of the views' clock, redrawn at most 30 times a second while shown.
class LoadingBarItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit LoadingBarItem(QQuickItem* parent = nullptr);
    ~LoadingBarItem() override;
    double opacityNow() const;
    void paint(QPainter* painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow(bool on);
    bool listening_ = false;
};
