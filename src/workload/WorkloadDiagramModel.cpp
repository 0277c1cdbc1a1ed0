/*
 * Turns the editor model's focus into the geometry and label of the routing illustration. follow()
 * takes the current focus, compares it with the one on display and, when they differ, rebuilds the
 * scene and announces the change; the label is then read from that stored focus. The static
 * scene() and label() depend on their argument and shared layout values alone, not on the model.
 */
#include "workload/WorkloadDiagramModel.h"

#include "graphics/ConnectingView.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindowLayout.h"

#include <QStringList>
#include <algorithm>

RouteScene WorkloadDiagramModel::scene(const RouteFocus& focus) {
    using namespace WorkloadWindowLayout;
    using ConnectingView::destinationOffset, ConnectingView::mid;
    RouteScene scene;
    scene.size = QSizeF(diagramWidth, ConnectingView::height);
    scene.widths = Routing::chipWidths();
    // Only the chip of the focused animation is measured from the draft's own name and summary,
    // and it is capped: a measured 260 becomes 210. An index outside the list leaves the standard
    // widths as they are.
    if (focus.animation >= 0 && focus.animation < int(scene.widths.size()))
        scene.widths[focus.animation] =
            std::min(Routing::chipWidth(focus.strategy.name, focus.strategy.summary), widestChip);
    RouteScene::Agent agent;
    agent.point = QPointF(WorkloadWindowLayout::harnessRect.right(), mid);
    agent.kind = RouteScene::Kind::steady;
    scene.agents = {agent};
    scene.center = QPointF(WorkloadWindowLayout::strategyRect.center().x(), mid);
    // Both destinations sit on the left edge of their area, the same distance above and below the
    // middle line the agent and center share.
    scene.destinations = {
        QPointF(WorkloadWindowLayout::destinationRect.left(), mid - destinationOffset),
        QPointF(WorkloadWindowLayout::destinationRect.left(), mid + destinationOffset)};
    return scene;
}

QString WorkloadDiagramModel::label(const RouteFocus& focus) {
    QStringList models;
    for (const Routing::Destination& destination : focus.strategy.destinations)
        models << destination.model;
    return focus.strategy.name + QStringLiteral(": ") + models.join(QStringLiteral(", "));
}

void WorkloadDiagramModel::follow() {
    // No model counts as nothing to show, so losing the model also reads as a change and clears
    // the scene.
    const std::optional<RouteFocus> now = model_ ? std::optional(model_->focus()) : std::nullopt;
    if (now == shown_)
        return;
    // Focus and scene are both replaced before the signal, so whoever reads them in response gets
    // a matching pair.
    shown_ = now;
    // Chip widths are measured text: only when the words change.
    scene_ = now ? scene(*now) : RouteScene();
    emit changed();
}

QString WorkloadDiagramModel::harness() const {
    return model_ ? model_->client() : QString();
}

QString WorkloadDiagramModel::harnessName() const {
    return model_ ? model_->harnessName() : QString();
}

QString WorkloadDiagramModel::label() const {
    return shown_ ? label(*shown_) : QString();
}

QRectF WorkloadDiagramModel::strategyRect() const {
    return WorkloadWindowLayout::diagram.strategyRect;
}

QRectF WorkloadDiagramModel::destinationRect() const {
    return WorkloadWindowLayout::diagram.destinationRect;
}
