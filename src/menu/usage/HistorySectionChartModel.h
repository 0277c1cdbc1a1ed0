#pragma once

#include "companion/CompanionViewModel.h"
#include "ui/Follow.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

class UsageHistorySectionModel;
Q_MOC_INCLUDE("menu/usage/UsageHistorySectionModel.h")

// The chart of the panel's usage section: the chart model, metric and range of the window the
// section shows, read from the section's model (its `companion`, which the chart views take). The
// section decides which chart is on screen; this announces a new model only when it differs, so an
// unchanged one repaints nothing.
class HistorySectionChartModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        UsageHistorySectionModel* section READ section WRITE setSection NOTIFY sectionChanged)
    // Empty ones without a model.
    Q_PROPERTY(UsageHistory history READ history NOTIFY historyChanged)
    Q_PROPERTY(HistoryRange range READ range NOTIFY historyChanged)
    Q_PROPERTY(QString metric READ metric NOTIFY historyChanged)

public:
    explicit HistorySectionChartModel(QObject* parent = nullptr);

    UsageHistorySectionModel* section() const { return section_; }
    void setSection(UsageHistorySectionModel* section);
    UsageHistory history() const;
    HistoryRange range() const;
    QString metric() const;

signals:
    void sectionChanged();
    void historyChanged();

private:
    void follow();
    void rebuild(const CompanionWatch* companion) override;

    Follow<UsageHistorySectionModel> section_{this};
    std::optional<HistoryRange> range_;
    std::optional<UsageHistory> history_;
    QString metric_ = QStringLiteral("cost");
};
