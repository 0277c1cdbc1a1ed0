#pragma once

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The progress page's column: its children stacked and centred, with the free height shared out
// as equal gaps above each child (the gap above the tally, the third, scaled by `figures`) and
// one more below the last while there is no button.
class EvenColumn : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double figures READ figures WRITE setFigures NOTIFY layoutChanged)
    Q_PROPERTY(bool hasButton READ hasButton WRITE setHasButton NOTIFY layoutChanged)

public:
    explicit EvenColumn(QQuickItem* parent = nullptr);

    double figures() const { return figures_; }
    bool hasButton() const { return hasButton_; }
    void setFigures(double figures);
    void setHasButton(bool hasButton);

    // The top of each child, for children of the given heights in `height` points from `top`.
    static std::vector<double> place(const std::vector<double>& heights, double figures,
                                     bool hasButton, double top, double height);

signals:
    void layoutChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    double figures_ = 1;
    bool hasButton_ = false;
};
