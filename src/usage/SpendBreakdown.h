#pragma once

#include "usage/Usage.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The spend bar of one usage result split by model: at most five named segments, largest first,
// a grey "Other" for the rest and for segments too narrow to draw, and a detail row per model.
// The bar is measured against the larger of the spend and the budget.
struct SpendBreakdown {
    static constexpr int maxNamed = 5;

    struct Segment {
        QString id;
        QString label;
        double spend = 0;
        double share = 0;
        // Of the bar's scale: the drawn width is fraction x bar width.
        double fraction = 0;
        std::optional<int> rank;
        bool isOther = false;
        int memberCount = 1;

        // The label, or "Other (3 models)" for the Other segment.
        QString detailLabel() const;
        bool operator==(const Segment&) const = default;
    };

    struct DetailRow {
        QString id;
        QString label;
        double spend = 0;
        double share = 0;
        bool isFolded = false;
        std::optional<int> rank;

        std::uint32_t colorHex() const;
        bool operator==(const DetailRow&) const = default;
    };

    std::vector<Segment> segments;
    std::vector<DetailRow> detailRows;
    double total = 0;

    SpendBreakdown() = default;
    SpendBreakdown(const std::optional<std::vector<Usage::ModelSpend>>& models,
                   std::optional<double> totalSpend, std::optional<double> budget,
                   double barWidth = 300, double minSegmentWidth = 2,
                   std::optional<bool> preferBilled = std::nullopt);

    // The bar of a usage result: its models against its spend (billed first) and the budget.
    static SpendBreakdown of(const Usage& usage, std::optional<double> budget,
                             double barWidth = 300);

    // The detail rows read out: "Opus $1.00, Other $0.50".
    QString spokenSummary(const QLocale& locale = QLocale()) const;
};
