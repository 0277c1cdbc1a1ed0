#pragma once

#include "companion/CompanionViewModel.h"
#include "ui/KeyedListModel.h"
#include "usage/UsageGrouping.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The group-by button and its side card: the grouping and metric in effect for the range the
// chart shows, whether the card is open, and the groupings the range offers (the one in effect
// marked). Every click goes to the companion; the chart follows from what it publishes.
class GroupByPickerModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label NOTIFY viewChanged)
    Q_PROPERTY(QString metric READ metric NOTIFY viewChanged)
    Q_PROPERTY(bool open READ open NOTIFY viewChanged)
    Q_PROPERTY(KeyedListModel* groupings READ groupings CONSTANT)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY viewChanged)

public:
    explicit GroupByPickerModel(QObject* parent = nullptr);

    QString label() const { return inEffect_.label(); }
    QString metric() const;
    bool open() const;
    KeyedListModel* groupings() { return &groupings_; }
    // "Model, cost"
    QString accessibilityValue() const;

    Q_INVOKABLE void openGroupBy();
    Q_INVOKABLE void selectMetric(const QString& metric);
    Q_INVOKABLE void selectGrouping(const QString& id);

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    UsageGrouping inEffect_ = UsageGrouping::model();
    std::vector<UsageGrouping> offered_;
    KeyedListModel groupings_;
};
