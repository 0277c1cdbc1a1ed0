#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>
#include <array>
#include <limits>
#include <optional>
#include <vector>

// One routing illustration: where each agent's row ends and what happens to it when, where the
// strategy chip sits and how wide it is for each strategy, and where the two destination cards
// begin. Points, origin top left, y down; times on RouteClock's base. The route field draws its
// lines and packets, the strategy loop its chip and cards over the same coordinates. QML hands
// it on whole, from the model that makes it to the views that draw it.
struct RouteScene {
    Q_GADGET
    QML_ANONYMOUS

public:
    enum class Kind { connect = 0, disconnect = 1, steady = 2 };
    // The kind of a raw value as the shader reads it; none for any other value.
    static std::optional<Kind> kind(double raw);

    struct Agent {
        QPointF point; // right end of the agent's row; its line starts 8 pt further right
        Kind kind = Kind::steady;
        double start = std::numeric_limits<double>::infinity();
        double done = std::numeric_limits<double>::infinity();
        double expected = 0.95; // seconds the connection is expected to take
        // Its requests count at t: a connecting agent from done on, a disconnecting one until
        // start, a steady one always.
        bool sends(double t) const;
        bool operator==(const Agent&) const = default;
    };

    static constexpr int maxAgents = 8;
    static constexpr int slotCount = 23;
    using Packed = std::array<std::array<double, 4>, slotCount>;

    QSizeF size;
    std::vector<Agent> agents; // top to bottom; only the first 8 are drawn
    QPointF center;
    std::vector<double> widths;        // chip width of each of the five strategies
    std::vector<QPointF> destinations; // left-edge middles: [0] upper card, [1] lower card

    // The shader's 23 four-component uniforms, with the schedule's shift and pin as they are now.
    Packed packed() const;
    // Some agent sends at t.
    bool anySends(double t) const;

    bool operator==(const RouteScene&) const = default;
};

Q_DECLARE_METATYPE(RouteScene)
