#pragma once

#include "usage/AISpend.h"
#include "usage/GroupedLine.h"
#include "usage/SpendPalette.h"
#include "usage/Usage.h"
#include "usage/UsageHistory.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct AISpendTags;

// The history chart grouped by harness, model, tag, product or provider: candidate lines built
// from what the companion holds for the chart's range, folded into one chart model.
namespace GroupedHistory {

// The group key the usage results give to requests that no harness claimed.
inline const QString unattributedHarness = QStringLiteral("__unattributed_client__");
// The product's accent colour, drawn for the product line of the provider grouping.
inline constexpr std::uint32_t corvaneAccentHex = SpendPalette::accent;

enum class OutsideKey { product, provider };

// Where the spend of a UTC day is drawn: the matching chart day, the last chart day for a later
// day in the window, or none.
std::optional<int> dayIndex(const QString& day, const std::vector<QString>& dates,
                            const QSet<QString>& spendDates);

// The window test and day index of each spend bucket date, worked out once per distinct date
// within one build (spend series share their bucket dates).
class Window {
public:
    struct Place {
        bool inWindow = false;
        std::optional<int> index;
    };

    Window(const std::vector<QString>& dates, const QSet<QString>& spendDates)
        : dates_(dates), spendDates_(spendDates) {}
    // A bucket date without a UTC day is outside the window.
    Place place(const std::optional<QString>& bucketDate);

private:
    const std::vector<QString>& dates_;
    const QSet<QString>& spendDates_;
    QHash<QString, Place> memo_;
};

// Lines per harness from a usage result grouped by harness.
UsageHistory harness(const Usage& usage, bool singleDay);

// Lines per model: the product's usage merged with the AI spend made outside it, so that a model
// used both ways is one line.
UsageHistory models(const Usage& corvane, const std::optional<AISpend>& spend,
                    const QSet<QString>& spendDates, bool singleDay);

// Lines per value of one tag key.
UsageHistory tags(const AISpendTags& tags, const QString& key, const std::vector<QString>& dates,
                  const QSet<QString>& spendDates, bool singleDay);

// The product service beside the spend made elsewhere, by outside source or by provider.
UsageHistory outside(const AISpend& spend, const Usage& corvane,
                     const std::optional<Usage>& harnesses, OutsideKey by,
                     const QSet<QString>& spendDates, bool singleDay);

// The product line split by harness, then the unattributed rest; none when the harness usage
// does not agree with the product line within half a cent (in total and on every day).
std::optional<std::vector<GroupedLine>>
corvaneByHarness(const GroupedLine& corvane, const std::optional<Usage>& harnesses,
                 const std::optional<std::vector<QString>>& dates);

// OpenAI, Anthropic, ...; others capitalised ("Deepseek"); "Unknown provider" for none.
QString providerLabel(const QString& provider);

} // namespace GroupedHistory
