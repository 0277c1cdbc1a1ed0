#pragma once

#include "cli/Harness.h"
#include "companion/HarnessLayouts.h"
#include "companion/HarnessRows.h"
#include "companion/HarnessSplit.h"
#include "companion/RowsMemo.h"
#include "companion/SpendRows.h"
#include "usage/AISpend.h"
#include "usage/HarnessLayout.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HarnessActions;
class RestartController;
class SpendReads;
class UsageCharts;
class UsageReads;
struct ReadScope;

// The panel's agent and spend rows in the range shown: which harnesses get a row, their figures
// and cards, their order, which fold away as idle, the rest row of the service's own spend, and
// the layout the rows keep while a newly chosen range loads. The rows are computed once per
// change of the model (follow()), which changed() then announces. Main thread only.
class PanelRows : public QObject {
    Q_OBJECT

public:
    using Key = std::int64_t; // HistoryRange::key
    enum class Field { rows };
    Q_ENUM(Field)

    // The rows list the actions' displayed harnesses; their layouts are saved in store (none:
    // nowhere). A live figure that lands in the usage or the spend may settle the layout.
    PanelRows(const ReadScope& scope, const UsageReads& usage, const SpendReads& spend,
              UsageCharts& charts, const HarnessActions& actions, const RestartController& restarts,
              HarnessLayouts::Store store, QObject* parent = nullptr);

    // A value of the model was announced: the rows are computed again when next read.
    void follow();

    // ===== One harness's figures and card in the range shown

    std::vector<Harness> listedHarnesses() const;
    std::optional<double> harnessSpend(const QString& harness) const;
    std::optional<double> harnessTokens(const QString& harness) const;
    // The harness's figures with its spend outside the service.
    std::optional<double> rowSpend(const QString& harness);
    std::optional<QString> rowTokens(const QString& harness);
    std::optional<AISpend::Source> directSpend(const QString& harness);
    std::optional<QString> harnessCardError(const QString& harness) const;
    std::optional<std::pair<Usage, HistoryRange>> harnessCardUsage(const QString& harness) const;
    bool harnessCardLoading(const QString& harness) const;
    std::optional<Harness> claudeDesktopHarness() const;
    // The API key whose usage best matches the rest row's spend.
    std::optional<QString> restKeyHint(const AISpend::Source& source) const;

    // ===== The rows

    std::vector<Harness> sortedHarnesses();
    bool harnessesLoading();
    std::optional<HarnessSplit> harnessSplit();
    HarnessRows harnessRows();
    SpendRows spendRows();
    std::optional<AISpend::Source> corvaneRest();
    std::optional<double> spend(const SpendRows::Row& row);
    HarnessLayout spendLayout();

    // ===== Their layout

    HarnessLayouts& layouts() { return layouts_; }
    const HarnessLayouts& layouts() const { return layouts_; }
    // The user defaults key of the signed-in user's layout for a range.
    QString layoutKey(Key days) const;
    // Once every listed harness has its figure for the range shown: ends the hold of a range
    // change and saves the layout.
    void rememberLayout();

signals:
    void changed(PanelRows::Field field);

private:
    std::shared_ptr<RowsMemo::Entry> rowsEntry();
    QSet<QString> restartIDs() const;
    bool harnessWaiting(const Harness& harness, Key key);
    std::optional<HarnessLayout> loadingLayout();
    std::vector<AISpend::Source::Part> restModels(const Usage& usage, double rest);

    const ReadScope& scope_;
    const UsageReads& usage_;
    const SpendReads& spend_;
    UsageCharts& charts_;
    const HarnessActions& actions_;
    const RestartController& restarts_;
    HarnessLayouts layouts_;
    RowsMemo memo_;
};
