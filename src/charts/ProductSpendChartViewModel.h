#pragma once

#include "companion/CompanionViewModel.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The spend chart of one source outside the service, a line per model, for the range the
// usage section shows, always in cost. Its per-model reads are asked for when the chart comes
// on screen and again whenever the range changes while it is there; while they run the total
// shows and the legend waits. "Retry" reads the spend again.
class ProductSpendChartViewModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceID READ sourceID WRITE setSourceID NOTIFY sourceIDChanged)
    Q_PROPERTY(QString sourceName READ sourceName WRITE setSourceName NOTIFY sourceNameChanged)
    Q_PROPERTY(bool available READ available NOTIFY viewChanged)
    Q_PROPERTY(HistoryRange range READ range NOTIFY viewChanged)
    Q_PROPERTY(UsageHistory history READ history NOTIFY viewChanged)
    // Whether `history` holds the chart's model yet.
    Q_PROPERTY(bool loaded READ loaded NOTIFY viewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY viewChanged)
    Q_PROPERTY(bool legendLoading READ legendLoading NOTIFY viewChanged)
    // The user charts tokens: this chart says it shows cost.
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;

    QString sourceID() const { return sourceID_; }
    void setSourceID(const QString& id);
    QString sourceName() const { return sourceName_; }
    void setSourceName(const QString& name);
    bool available() const;
    HistoryRange range() const;
    UsageHistory history() const;
    bool loaded() const;
    bool failed() const;
    bool legendLoading() const;
    bool showsNote() const;

    // The chart came on screen; it asks for the range's per-model reads.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared() { shownRange_.reset(); }
    Q_INVOKABLE void retry();

signals:
    void sourceIDChanged();
    void sourceNameChanged();

protected:
    // What it shows is read from the model when asked.
    void rebuild(const CompanionWatch*) override {}
    bool announced(const CompanionChanges& changes) override;

private:
    void load();

    QString sourceID_;
    QString sourceName_;
    std::optional<HistoryRange> shownRange_;
};
