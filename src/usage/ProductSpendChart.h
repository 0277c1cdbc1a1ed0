#pragma once

#include "usage/AISpend.h"
#include "usage/UsageHistory.h"

#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The history chart of one spend source outside the service: a line per top model plus the
// rest, or the source's total alone when no per-model read is usable.
namespace ProductSpendChart {

inline constexpr std::size_t maxLines = 5;
inline constexpr std::size_t maxModels = 5;

// One per-model read: the model key and the AI spend of that model alone.
using ModelRead = std::pair<QString, AISpend>;

// The product ids a source's spend series carry.
QSet<QString> products(const QString& sourceID);
// The first five models with a positive amount, in the source's order.
std::vector<QString> topModels(const AISpend::Source* source);
// The top models of the maker's own products, in order, each once.
std::vector<QString> modelsToRead(const std::vector<AISpend::Source>& sources);
// The source's spend per date; spend on a later spend day than the last date joins the last.
std::vector<double> daily(const AISpend& spend, const QSet<QString>& products,
                          const std::vector<QString>& dates, const QSet<QString>& spendDates);
UsageHistory history(const QString& sourceID, const QString& name, const AISpend& total,
                     const std::optional<std::vector<ModelRead>>& models,
                     const std::vector<QString>& dates, const QSet<QString>& spendDates,
                     bool singleDay);
bool showsRemainder(const std::vector<double>& values);

} // namespace ProductSpendChart
