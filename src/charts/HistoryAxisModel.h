#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

// The day labels under a history plot as wide as the axis: each labelled day (chosen so that
// labels do not collide) with its x, the first day 40 points from the left and the last 2 from
// the right, as the plot puts its days.
class HistoryAxisModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList dates MEMBER dates_ NOTIFY ticksChanged)
    Q_PROPERTY(double width MEMBER width_ NOTIFY ticksChanged)
    Q_PROPERTY(QVariantList ticks READ ticks NOTIFY ticksChanged)

public:
    explicit HistoryAxisModel(QObject* parent = nullptr) : QObject(parent) {}

    struct Tick {
        double x = 0;
        QString label;
        bool operator==(const Tick&) const = default;
    };
    static std::vector<Tick> ticks(const QStringList& dates, double width);
    QVariantList ticks() const;

signals:
    void ticksChanged();

private:
    QStringList dates_;
    double width_ = 0;
};
