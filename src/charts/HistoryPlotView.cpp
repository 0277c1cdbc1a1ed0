#include "charts/HistoryPlotView.h"

#include "platform/Clock.h"
#include "ui/Colors.h"
#include "ui/FrameTicker.h"
#include "ui/Motion.h"
#include "ui/ViewEnvironment.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QVarLengthArray>
#include <chrono>
#include <cmath>

namespace {

// The points of a line drawn in up to `strokeEnd` of its length.
std::vector<QPointF> drawnPart(const std::vector<QPointF>& points, double strokeEnd) {
    if (strokeEnd >= 1 || points.empty())
        return points;
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += QLineF(points[i - 1], points[i]).length();
    double left = length * std::max(strokeEnd, 0.0);
    std::vector<QPointF> part{points.front()};
    for (std::size_t i = 1; i < points.size() && left > 0; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        if (segment.length() <= left) {
            part.push_back(points[i]);
            left -= segment.length();
        } else {
            part.push_back(segment.pointAt(left / segment.length()));
            left = 0;
        }
    }
    return part;
}

QPainterPath polyline(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// An opaque line as separate square-capped segments: each cap covers the round join at its end
// within a third of a point, and the raster engine draws such segments many times faster than a
// stroked path with round joins.
void strokeOpaque(QPainter& painter, const std::vector<QPointF>& points, const QColor& color,
                  double width) {
    if (points.size() < 2)
        return;
    QVarLengthArray<QLineF, 256> segments;
    for (std::size_t i = 1; i < points.size(); ++i)
        segments.append(QLineF(points[i - 1], points[i]));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLines(segments.data(), int(segments.size()));
}

// A translucent line is a layer of its own: drawn opaque (where its caps overlap they would
// otherwise blend twice), then laid over the picture at its alpha.
void strokeTranslucent(QPainter& painter, const std::vector<QPointF>& points, QColor color,
                       double width) {
    if (points.size() < 2)
        return;
    QRectF bounds = QPolygonF(QList<QPointF>(points.begin(), points.end())).boundingRect();
    bounds.adjust(-width, -width, width, width);
    const QRect area = bounds.toAlignedRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    static thread_local QImage layer;
    const QSize pixels(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)));
    if (layer.width() < pixels.width() || layer.height() < pixels.height())
        layer = QImage(pixels.expandedTo(layer.size()), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Colors::transparent());
    {
        QPainter own(&layer);
        own.setRenderHint(QPainter::Antialiasing);
        own.translate(-area.topLeft());
        const double alpha = color.alphaF();
        color.setAlpha(255);
        strokeOpaque(own, points, color, width);
        painter.setOpacity(alpha);
    }
    painter.drawImage(QRectF(area.topLeft(), QSizeF(pixels) / ratio), layer,
                      QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.setOpacity(1);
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
    if (change == ItemSceneChange && window_.set(data.window) && data.window)
        window_.on(&QWindow::visibleChanged, &HistoryPlotView::follow);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

// Repaints now and, while anything moves and the plot is on screen, every frame. A hidden panel
// keeps its plot visible but never paints it, so the layers never settle there: following them
// would wake the app every frame until the panel is first opened.
void HistoryPlotView::follow() {
    update();
    const bool wanted =
        layers_ && isVisible() && window() && window()->isVisible() && layers_->animating(now());
    if (wanted == ticking_)
        return;
    ticking_ = wanted;
    FrameTicker& ticker = FrameTicker::every(0);
    ticker_.set(wanted ? &ticker : nullptr);
    if (wanted) {
        ticker_.on(&FrameTicker::tick, &HistoryPlotView::follow);
        ticker.listen();
    } else {
        ticker.leave();
    }
}

void HistoryPlotView::paint(QPainter* painter) {
    const double t = now();
    layers().settle(t);
    draw(*painter, layers().picture(t), height());
}

// A layer's opacity goes into its colour's alpha: one stroke or fill blends the same either
// way, and the raster engine keeps its fast path only at full painter opacity.
void HistoryPlotView::draw(QPainter& painter, const HistoryPlotLayers::Picture& picture,
                           double height) {
    painter.setRenderHint(QPainter::Antialiasing);
    const auto faded = [](QColor color, double opacity) {
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    };
    for (const HistoryPlotLayers::Picture::Item& item : picture.items) {
        if (item.area) {
            const auto& outline = item.area->outline;
            if (outline.empty())
                continue;
            QPainterPath path = polyline(outline);
            path.lineTo(outline.back().x(), item.area->baseline);
            path.lineTo(outline.front().x(), item.area->baseline);
            path.closeSubpath();
            QLinearGradient fill(0, 0, 0, height);
            fill.setColorAt(0, faded(Colors::wash(0.26), item.area->opacity));
            fill.setColorAt(1, Colors::wash(0));
            painter.fillPath(path, fill);
        } else if (item.stroke) {
            const auto& s = *item.stroke;
            const QColor color = faded(s.color, s.opacity);
            const std::vector<QPointF> points = drawnPart(s.points, s.strokeEnd);
            if (!s.dashed) {
                if (color.alpha() == 255)
                    strokeOpaque(painter, points, color, s.width);
                else
                    strokeTranslucent(painter, points, color, s.width);
                continue;
            }
            QPen pen(color, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            if (s.width > 0)
                pen.setDashPattern({4 / s.width, 3 / s.width}); // in line widths
            painter.strokePath(polyline(points), pen);
        } else if (item.dot) {
            // The dot and its border fade together.
            const auto& d = *item.dot;
            const QRectF box(d.center.x() - d.diameter / 2, d.center.y() - d.diameter / 2,
                             d.diameter, d.diameter);
            painter.setOpacity(d.opacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(d.color);
            painter.drawEllipse(box);
            // The border lies inside the dot's bounds.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Colors::shade(0.35), d.border));
            const double inset = d.border / 2;
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
            painter.setOpacity(1);
        }
    }
}
