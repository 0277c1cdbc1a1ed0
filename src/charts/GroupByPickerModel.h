#pragma once

#include "companion/CompanionWatch.h"
#include "ui/KeyedListModel.h"
#include "usage/UsageGrouping.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

class Companion;
Q_MOC_INCLUDE("companion/Companion.h")

// The group-by button and its side card: the grouping and metric in effect for the range the
// chart shows, whether the card is open, and the groupings the range offers (the one in effect
// marked). Every click goes to the companion; the chart follows from what it publishes.
class GroupByPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Companion* companion READ companion WRITE setCompanion NOTIFY companionChanged)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString metric READ metric NOTIFY changed)
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(KeyedListModel* groupings READ groupings CONSTANT)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY changed)

public:
    explicit GroupByPickerModel(QObject* parent = nullptr);

    Companion* companion() const;
    void setCompanion(Companion* companion);
    QString label() const { return inEffect_.label(); }
    QString metric() const;
    bool open() const;
    KeyedListModel* groupings() { return &groupings_; }
    // "Model, cost"
    QString accessibilityValue() const;

    Q_INVOKABLE void openGroupBy();
    Q_INVOKABLE void selectMetric(const QString& metric);
    Q_INVOKABLE void selectGrouping(const QString& id);

signals:
    void companionChanged();
    // Any of what it shows, after its companion or its inputs changed.
    void changed();

private:
    void refresh();

    CompanionWatch watch_{this};
    UsageGrouping inEffect_ = UsageGrouping::model();
    std::vector<UsageGrouping> offered_;
    KeyedListModel groupings_;
};
