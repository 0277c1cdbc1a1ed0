#pragma once

#include "charts/PickerState.h"
#include "companion/CompanionViewModel.h"
#include "ui/KeyedListModel.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The date-range side card: the ready-made ranges, the month calendar with its two-click
// selection and the apply button. The selection is reloaded from the companion's range when the
// card shows, opens again or the range changes, so an unfinished pick never outlives the card.
// Choosing a range closes the card before the companion takes it. Main thread only.
class RangePickerModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Rows: key (the range's id), title, current.
    Q_PROPERTY(KeyedListModel* shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY viewChanged)
    // Rows: key (yyyy-MM), title; newest first.
    Q_PROPERTY(KeyedListModel* months READ months CONSTANT)
    Q_PROPERTY(bool canStepBack READ canStepBack NOTIFY viewChanged)
    Q_PROPERTY(bool canStepForward READ canStepForward NOTIFY viewChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY viewChanged)
    // The grid's positions: the lead (empty), then the month's days. Rows: key (a day key or
    // "lead:N"), empty, day, endpoint, inRange, roundLeft, roundRight, pickable, isToday.
    Q_PROPERTY(KeyedListModel* cells READ cells CONSTANT)
    Q_PROPERTY(QString applyText READ applyText NOTIFY viewChanged)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY viewChanged)

public:
    explicit RangePickerModel(QObject* parent = nullptr);

    void setCompanion(QObject* companion) override;
    KeyedListModel* shortcuts() { return &shortcuts_; }
    KeyedListModel* months() { return &months_; }
    KeyedListModel* cells() { return &cells_; }
    QString monthTitle() const;
    bool canStepBack() const;
    bool canStepForward() const;
    QStringList weekdays() const;
    QString applyText() const;
    bool applyEnabled() const;
    const std::optional<PickerState>& state() const { return state_; }

    // The card came into view.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void chooseShortcut(const QString& id);
    // The pointer entered a ready-made range's row.
    Q_INVOKABLE void pointAtShortcut(const QString& id);
    Q_INVOKABLE void pick(const QString& dayKey);
    Q_INVOKABLE void step(int months);
    // A "yyyy-MM" key of `months`.
    Q_INVOKABLE void showMonth(const QString& key);
    // The apply button and the Return key.
    Q_INVOKABLE void apply();

protected:
    void rebuild(const CompanionWatch* companion) override;
    bool announced(const CompanionChanges& changes) override;

private:
    QDateTime now() const;
    Calendar calendar() const;
    QDate today() const;
    void load();
    void choose(const HistoryRange& range);
    std::optional<HistoryRange> shortcut(const QString& id) const;

    std::optional<PickerState> state_;
    std::optional<QString> mode_;
    KeyedListModel shortcuts_;
    KeyedListModel months_;
    KeyedListModel cells_;
};
