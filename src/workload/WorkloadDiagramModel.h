#pragma once

#include "graphics/RouteScene.h"
#include "graphics/StrategyLoop.h"
#include "workload/EditorViewModel.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The routing illustration at the top of the editor: the harness on the left, the draft's
// strategy chip in the middle and its two destinations on the right, on a 680 x 220 stage whose
// chips line up with the page's column. What it shows is the editor model's focus.
class WorkloadDiagramModel : public EditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    // What the illustration draws, once there is a draft to show.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(RouteScene scene READ shownScene NOTIFY changed)
    Q_PROPERTY(RouteFocus focus READ shownFocus NOTIFY changed)
    Q_PROPERTY(QString harness READ harness NOTIFY changed)
    Q_PROPERTY(QString harnessName READ harnessName NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // Where the strategy loop puts its chip and cards on this stage.
    Q_PROPERTY(QRectF strategyRect READ strategyRect CONSTANT)
    Q_PROPERTY(QRectF destinationRect READ destinationRect CONSTANT)

public:
    static constexpr double widestChip = 210;

    explicit WorkloadDiagramModel(QObject* parent = nullptr) : EditorViewModel(parent) {}

    static RouteScene scene(const RouteFocus& focus);
    // "Benchmarks: Top scorer, Runner-up".
    static QString label(const RouteFocus& focus);

    bool shown() const { return shown_.has_value(); }
    RouteScene shownScene() const { return scene_; }
    RouteFocus shownFocus() const { return shown_.value_or(RouteFocus()); }
    QString harness() const;
    QString harnessName() const;
    QString label() const;
    QRectF strategyRect() const;
    QRectF destinationRect() const;

private:
    void follow() override;

    // What is drawn now; a draft change that leaves it alone (a weight, a rule) redraws nothing.
    std::optional<RouteFocus> shown_;
    RouteScene scene_;
};
