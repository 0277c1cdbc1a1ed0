#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <cstdint>
#include <optional>
#include <vector>

// One frame of the history plot: the group lines, the total line and the budget line, with
// every value already a fraction of the plot's height (0 the baseline, 1 the top). The plot
// knows nothing of money, tokens or dates. Two models are equal only when every field is,
// element by element and exactly, so an equal model costs the plot nothing. The views pass it on
// whole (`model: rules.plotModel`).
struct HistoryPlotModel {
    Q_GADGET
    QML_VALUE_TYPE(historyPlotModel)

public:
    struct Series {
        QString id; // one line's identity across models
        std::uint32_t hex = 0;
        std::vector<double> values; // one per day
        bool operator==(const Series&) const = default;
    };

    std::vector<Series> series; // drawn in order, a later one above an earlier one
    std::vector<double> total;
    std::optional<QString> focused;
    bool drawIn = false;
    bool totalDot = false;
    bool fillTotal = true;
    bool emphasizeTotal = false;
    std::vector<std::optional<double>> budget; // none where a day has no allowance

    bool showsLines() const { return !series.empty(); }
    bool operator==(const HistoryPlotModel&) const = default;
};

Q_DECLARE_METATYPE(HistoryPlotModel)
