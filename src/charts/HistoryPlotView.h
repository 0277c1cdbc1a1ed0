#pragma once

#include "charts/HistoryPlotLayers.h"
#include "ui/Follow.h"

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>

class FrameTicker;
class QPainter;
class QQuickWindow;

// The history plot on screen: its layers (HistoryPlotLayers) painted with QPainter on the views'
// clock, redrawn every frame while something moves. `gutter` and `topInset` (the value 1 below the
// top edge) are read once, when the plot is first laid out. A new model morphs to its place when
// `animated` and the desktop allows motion, else jumps; `totalDotHidden` hides the end dot of the
// total line (the hover-aware plot sets it while a day is hovered) without animation. Takes no
// pointer events.
class HistoryPlotView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryPlotModel model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(double gutter MEMBER gutter_ NOTIFY gutterChanged)
    Q_PROPERTY(double topInset MEMBER top_ NOTIFY topInsetChanged)
    Q_PROPERTY(bool animated MEMBER animated_ NOTIFY animatedChanged)
    Q_PROPERTY(bool totalDotHidden READ totalDotHidden WRITE setTotalDotHidden NOTIFY
                   totalDotHiddenChanged)

public:
    explicit HistoryPlotView(QQuickItem* parent = nullptr);
    ~HistoryPlotView() override;

    const HistoryPlotModel& model() const { return model_; }
    void setModel(const HistoryPlotModel& model);
    bool totalDotHidden() const { return totalDotHidden_; }
    void setTotalDotHidden(bool hidden);

    // The layers as they stand (created on first use with the gutter and top of that moment).
    HistoryPlotLayers& layers();
    void paint(QPainter* painter) override;
    // One picture of the layers, as paint() draws it.
    static void draw(QPainter& painter, const HistoryPlotLayers::Picture& picture, double height);
    // Seconds on the views' steady clock.
    static double now();

signals:
    void modelChanged();
    void gutterChanged();
    void topInsetChanged();
    void animatedChanged();
    void totalDotHiddenChanged();

protected:
    void geometryChange(const QRectF& next, const QRectF& old) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void push(bool animated);
    void follow();

    HistoryPlotModel model_;
    double gutter_ = 0;
    double top_ = 0;
    bool animated_ = true;
    bool totalDotHidden_ = false;
    std::unique_ptr<HistoryPlotLayers> layers_;
    bool ticking_ = false;
    Follow<FrameTicker> ticker_{this};
    Follow<QQuickWindow> window_{this};
};
