#pragma once

#include "graphics/StrategyLoop.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>
#include <array>

// The chip of one frame of the strategy loop, for QML.
struct LoopChip {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(bool rolling MEMBER rolling)
    Q_PROPERTY(QString previousName MEMBER previousName)
    Q_PROPERTY(QString previousSummary MEMBER previousSummary)
    Q_PROPERTY(double previousScale MEMBER previousScale)
    Q_PROPERTY(double previousShift MEMBER previousShift)
    Q_PROPERTY(double wordsScale MEMBER wordsScale)
    Q_PROPERTY(double wordsShift MEMBER wordsShift)

public:
    double x = 0, y = 0, width = 0, height = 0;
    QString name, summary;
    bool rolling = false;
    QString previousName, previousSummary;
    double previousScale = 1, previousShift = 0, wordsScale = 1, wordsShift = 0;
    bool operator==(const LoopChip&) const = default;
};

// A destination card of one frame, for QML, but for its reading; its colours are the palette's.
struct LoopCard {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool showDetail MEMBER showDetail)
    Q_PROPERTY(QColor rightColor MEMBER rightColor)
    Q_PROPERTY(double modelOpacity MEMBER modelOpacity)
    Q_PROPERTY(double detailOpacity MEMBER detailOpacity)
    Q_PROPERTY(bool canShrink MEMBER canShrink)
    Q_PROPERTY(bool picked MEMBER picked)
    Q_PROPERTY(QColor lineColor MEMBER lineColor)
    Q_PROPERTY(double contentOpacity MEMBER contentOpacity)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double lift MEMBER lift)

public:
    double x = 0, y = 0, width = 0, height = 0;
    QString model, detail;
    bool showDetail = false;
    QColor rightColor;
    double modelOpacity = 0, detailOpacity = 0;
    bool canShrink = false, picked = false;
    QColor lineColor;
    double contentOpacity = 1, opacity = 1, scale = 1, lift = 0;
    bool operator==(const LoopCard&) const = default;
};

struct LoopAlternative {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(QString reading MEMBER reading)

public:
    bool shown = false;
    double x = 0, y = 0, width = 0, height = 0, opacity = 0, scale = 1;
    QString model, reading;
    bool operator==(const LoopAlternative&) const = default;
};

// The strategy loop's view model: the frame of StrategyLoop::frame at `now` over the scene, with
// an optional focus and the layout of its chip and cards (the onboarding one by default). Each
// part tells QML only when it changed, and the borders' glow, which changes on nearly every
// frame, apart: a frame then re-evaluates and repaints only what moved.
class StrategyLoopModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RouteScene scene READ scene WRITE setScene NOTIFY sceneChanged)
    // A RouteFocus, or nothing (undefined) for the live loop.
    Q_PROPERTY(QVariant focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(
        QRectF strategyRect READ strategyRect WRITE setStrategyRect NOTIFY strategyRectChanged)
    Q_PROPERTY(QRectF destinationRect READ destinationRect WRITE setDestinationRect NOTIFY
                   destinationRectChanged)
    Q_PROPERTY(double now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(LoopChip chip READ chip NOTIFY chipChanged)
    Q_PROPERTY(LoopCard upper READ upper NOTIFY upperChanged)
    Q_PROPERTY(LoopCard lower READ lower NOTIFY lowerChanged)
    // Each card's reading on its right, apart: it changes several times a second, and the rest
    // of the card seldom.
    Q_PROPERTY(QString upperReading READ upperReading NOTIFY upperReadingChanged)
    Q_PROPERTY(QString lowerReading READ lowerReading NOTIFY lowerReadingChanged)
    Q_PROPERTY(LoopAlternative alternative READ alternative NOTIFY alternativeChanged)
    // The opacity of the chip's yellow border, and of each card's.
    Q_PROPERTY(double chipHeat READ chipHeat NOTIFY heatChanged)
    Q_PROPERTY(double upperHeat READ upperHeat NOTIFY heatChanged)
    Q_PROPERTY(double lowerHeat READ lowerHeat NOTIFY heatChanged)

public:
    explicit StrategyLoopModel(QObject* parent = nullptr);

    const RouteScene& scene() const { return scene_; }
    void setScene(const RouteScene& scene);
    // A RouteFocus, or nothing for the live loop.
    QVariant focus() const;
    void setFocus(const QVariant& focus);
    QRectF strategyRect() const { return layout_.strategyRect; }
    void setStrategyRect(const QRectF& rect);
    QRectF destinationRect() const { return layout_.destinationRect; }
    void setDestinationRect(const QRectF& rect);
    double now() const { return now_; }
    void setNow(double now);

    LoopChip chip() const { return chip_; }
    LoopCard upper() const { return cards_[0]; }
    LoopCard lower() const { return cards_[1]; }
    QString upperReading() const { return readings_[0]; }
    QString lowerReading() const { return readings_[1]; }
    LoopAlternative alternative() const { return alternative_; }
    double chipHeat() const { return heat_[0]; }
    double upperHeat() const { return heat_[1]; }
    double lowerHeat() const { return heat_[2]; }

    static QColor colour(StrategyLoop::Ink ink);

signals:
    void sceneChanged();
    void focusChanged();
    void strategyRectChanged();
    void destinationRectChanged();
    void nowChanged();
    void chipChanged();
    void upperChanged();
    void lowerChanged();
    void upperReadingChanged();
    void lowerReadingChanged();
    void alternativeChanged();
    void heatChanged();

private:
    void refresh();

    RouteScene scene_;
    std::optional<RouteFocus> focus_;
    DiagramLayout layout_ = DiagramLayout::onboarding();
    double now_ = 0;
    LoopChip chip_;
    LoopCard cards_[2];
    QString readings_[2];
    LoopAlternative alternative_;
    std::array<double, 3> heat_{};
};
