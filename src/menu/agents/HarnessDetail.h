#pragma once

#include "usage/AISpend.h"
#include "usage/HarnessModelBreakdown.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"
#include "usage/UsageHistory.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The hover card of one agent for the chosen range: its spend, tokens, savings or average cost,
// its chart and models, the savings by strategy, and for agents whose provider spend is also
// read directly the split into "Through Corvane" and "Direct". A pure function of the model's
// state: while the range's usage loads it shows the skeleton, never another range's figures.
struct HarnessDetail {
    struct Input {
        QString id;
        QString rowName;
        // The model's card usage: the range's once read, else today's.
        std::optional<std::pair<Usage, HistoryRange>> cardUsage;
        bool cardUsageIsCurrent = false;
        HistoryRange range;
        bool cardLoading = false;
        std::optional<QString> cardError;
        bool spendLoading = false;
        std::optional<AISpend::Source> direct;
        // The account's preference of billed spend; none without the range's usage.
        std::optional<bool> spendBasis;
        std::optional<double> rowSpend;
        HistoryMetric metric = HistoryMetric::cost;
        std::vector<UsageHistory::Group> chartGroups;
        QDateTime now;
    };

    enum class Header { bar, total, dash };
    enum class Block { shown, skeleton, error };
    enum class Direct { none, loading, shown };

    struct Strategy {
        QString id;
        QString label;
        QString amount;
        // "1.5 s estimated time saved", "49.9 min estimated time saved"; empty without a positive
        // time.
        QString time;
    };
    struct DirectPart {
        QString name;
        QString amount;
        HarnessModelBreakdown models;
    };

    QString name;
    bool usageLoading = false;
    bool directLoading = false;
    Header header = Header::dash;
    QString headerTotal;

    // "Through Corvane": only beside a direct side.
    bool through = false;
    std::optional<QString> throughValue;
    bool throughLoading = false;

    Block block = Block::skeleton;
    QString error;
    QString tokens;
    QString figure;
    bool figureIsSavings = false;
    QString window;
    QString caption;
    std::optional<HarnessModelBreakdown> models;
    bool strategiesShown = false;
    std::vector<Strategy> strategies;
    std::optional<QString> unattributed;
    // The line that stands for an empty list.
    std::optional<QString> noStrategies;

    Direct direct = Direct::none;
    QString directAmount;
    QString directWindow;
    std::vector<DirectPart> directParts;
    std::optional<HarnessModelBreakdown> directModels;
    bool directEstimated = false;
    // Every breakdown the card shows, with the metric of its values, for its width.
    std::vector<std::pair<HarnessModelBreakdown, HistoryMetric>> breakdowns;

    static HarnessDetail make(const Input& input);
};
