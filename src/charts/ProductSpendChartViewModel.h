#pragma once

#include "companion/CompanionWatch.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

class Companion;
Q_MOC_INCLUDE("companion/Companion.h")

// The spend chart of one source outside the service, a line per model, for the range the
// usage section shows, always in cost. Its per-model reads are asked for when the chart comes
// on screen and again whenever the range changes while it is there; while they run the total
// shows and the legend waits. "Retry" reads the spend again.
class ProductSpendChartViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Companion* companion READ companion WRITE setCompanion NOTIFY companionChanged)
    Q_PROPERTY(QString sourceID READ sourceID WRITE setSourceID NOTIFY sourceIDChanged)
    Q_PROPERTY(QString sourceName READ sourceName WRITE setSourceName NOTIFY sourceNameChanged)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(HistoryRange range READ range NOTIFY changed)
    Q_PROPERTY(UsageHistory history READ history NOTIFY changed)
    // Whether `history` holds the chart's model yet.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool legendLoading READ legendLoading NOTIFY changed)
    // The user charts tokens: this chart says it shows cost.
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY changed)

public:
    explicit ProductSpendChartViewModel(QObject* parent = nullptr);

    Companion* companion() const;
    void setCompanion(Companion* companion);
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
    void companionChanged();
    void sourceIDChanged();
    void sourceNameChanged();
    // Any of what it shows, after its companion or its inputs changed.
    void changed();

private:
    void load();

    CompanionWatch watch_{this};
    QString sourceID_;
    QString sourceName_;
    std::optional<HistoryRange> shownRange_;
};
