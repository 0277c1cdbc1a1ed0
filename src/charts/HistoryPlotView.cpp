#include "charts/HistoryPlotView.h"

#include "menu/FrameTicker.h"
#include "menu/Motion.h"
#include "menu/ViewEnvironment.h"
#include "platform/Clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cmath>

namespace {

QPainterPath polyline(const std::vector<QPointF>& points, double strokeEnd) {
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    if (strokeEnd >= 1) {
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    }
    // Drawn in: only the first part of the length shows.
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += QLineF(points[i - 1], points[i]).length();
    double left = length * std::max(strokeEnd, 0.0);
    for (std::size_t i = 1; i < points.size() && left > 0; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        if (segment.length() <= left) {
            path.lineTo(points[i]);
            left -= segment.length();
        } else {
            path.lineTo(segment.pointAt(left / segment.length()));
            left = 0;
        }
    }
    return path;
}

} // namespace

HistoryPlotView::HistoryPlotView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

HistoryPlotView::~HistoryPlotView() {
    if (ticking_)
        FrameTicker::every(0).leave();
}

double HistoryPlotView::now() {
    using namespace std::chrono;
    const auto since = ViewEnvironment::current().clock->monotonic().time_since_epoch();
    return duration<double>(since).count();
}

HistoryPlotLayers& HistoryPlotView::layers() {
    if (!layers_)
        layers_ = std::make_unique<HistoryPlotLayers>(gutter_, top_);
    return *layers_;
}

QVariant HistoryPlotView::modelValue() const {
    return QVariant::fromValue(model_);
}

void HistoryPlotView::setModelValue(const QVariant& value) {
    setModel(value.value<HistoryPlotModel>());
}

void HistoryPlotView::setModel(const HistoryPlotModel& model) {
    if (model == model_)
        return;
    model_ = model;
    emit modelChanged();
    push(animated_);
}

void HistoryPlotView::setTotalDotHidden(bool hidden) {
    if (hidden == totalDotHidden_)
        return;
    totalDotHidden_ = hidden;
    emit totalDotHiddenChanged();
    push(false);
}

void HistoryPlotView::push(bool animated) {
    if (!isComponentComplete())
        return; // the gutter and top are not known yet
    HistoryPlotModel shown = model_;
    shown.totalDot = model_.totalDot && !totalDotHidden_;
    const bool reduce = Motion::reduceMotion();
    if (layers().apply(shown, animated && !reduce, now(), reduce))
        follow();
}

void HistoryPlotView::geometryChange(const QRectF& next, const QRectF& old) {
    QQuickPaintedItem::geometryChange(next, old);
    if (!isComponentComplete())
        return;
    layers().layout(next.size(), now(), Motion::reduceMotion());
    follow();
}

void HistoryPlotView::componentComplete() {
    QQuickPaintedItem::componentComplete();
    push(false);
    layers().layout(size(), now(), Motion::reduceMotion());
    follow();
}

void HistoryPlotView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

// Repaints now and, while anything moves and the plot is on screen, every frame.
void HistoryPlotView::follow() {
    update();
    const bool wanted = layers_ && isVisible() && window() && layers_->animating(now());
    if (wanted == ticking_)
        return;
    ticking_ = wanted;
    FrameTicker& ticker = FrameTicker::every(0);
    if (wanted) {
        connect(&ticker, &FrameTicker::tick, this, &HistoryPlotView::follow);
        ticker.listen();
    } else {
        disconnect(&ticker, nullptr, this, nullptr);
        ticker.leave();
    }
}

void HistoryPlotView::paint(QPainter* painter) {
    const double t = now();
    layers().settle(t);
    draw(*painter, layers().picture(t), height());
}

void HistoryPlotView::draw(QPainter& painter, const HistoryPlotLayers::Picture& picture,
                           double height) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const HistoryPlotLayers::Picture::Item& item : picture.items) {
        if (item.area) {
            const auto& outline = item.area->outline;
            if (outline.empty())
                continue;
            QPainterPath path = polyline(outline, 1);
            path.lineTo(outline.back().x(), item.area->baseline);
            path.lineTo(outline.front().x(), item.area->baseline);
            path.closeSubpath();
            QLinearGradient fill(0, 0, 0, height);
            fill.setColorAt(0, QColor(255, 255, 255, 66));
            fill.setColorAt(1, QColor(255, 255, 255, 0));
            painter.setOpacity(item.area->opacity);
            painter.fillPath(path, fill);
        } else if (item.stroke) {
            const auto& s = *item.stroke;
            QPen pen(s.color, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            if (s.dashed && s.width > 0)
                pen.setDashPattern({4 / s.width, 3 / s.width}); // in line widths
            painter.setOpacity(s.opacity);
            painter.strokePath(polyline(s.points, s.strokeEnd), pen);
        } else if (item.dot) {
            const auto& d = *item.dot;
            const QRectF box(d.center.x() - d.diameter / 2, d.center.y() - d.diameter / 2,
                             d.diameter, d.diameter);
            painter.setOpacity(d.opacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(d.color);
            painter.drawEllipse(box);
            // The border lies inside the dot's bounds.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0, 0, 0, 89), d.border));
            const double inset = d.border / 2;
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
    }
    painter.setOpacity(1);
}
