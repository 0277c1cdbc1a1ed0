#pragma once

#include "cli/WorkloadDraft.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <cstdint>
#include <optional>

// The made-up running figures under the workload diagram: the animation's request packets
// counted as they land, priced by the route schedule's fixed costs and split by where the
// strategy sends them. Nothing here is real data, and the labels say so. The figures start again
// from zero whenever the strategy changes.
class WorkloadTallyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The draft's strategy, by its raw name.
    Q_PROPERTY(QString strategy READ strategy WRITE setStrategy NOTIFY strategyChanged)
    Q_PROPERTY(QString leftValue READ leftValue NOTIFY figuresChanged)
    Q_PROPERTY(QString leftLabel READ leftLabel NOTIFY figuresChanged)
    Q_PROPERTY(QString rightValue READ rightValue NOTIFY figuresChanged)
    Q_PROPERTY(QString rightLabel READ rightLabel NOTIFY figuresChanged)

public:
    // The counting, kept across frames.
    struct Run {
        std::optional<std::int64_t> next;
        double spend = 0;
        double saved = 0;
        double rescued = 0;
        std::optional<WorkloadDraft::Strategy> strategy;

        // Counts every packet landed by route-clock time t, in number order, each once.
        void advance(double t, WorkloadDraft::Strategy shown);
    };

    struct Figure {
        QString value;
        QString label;
        bool operator==(const Figure&) const = default;
    };
    static Figure left(const Run& run, WorkloadDraft::Strategy strategy);
    static Figure right(const Run& run, WorkloadDraft::Strategy strategy);
    // The share of a packet's price that is spent when it goes to the second destination.
    static double secondShare(WorkloadDraft::Strategy strategy);
    static inline constexpr double scale = 18;

    explicit WorkloadTallyModel(QObject* parent = nullptr) : QObject(parent) {}

    QString strategy() const;
    void setStrategy(const QString& raw);
    QString leftValue() const { return left(run_, shown_).value; }
    QString leftLabel() const { return left(run_, shown_).label; }
    QString rightValue() const { return right(run_, shown_).value; }
    QString rightLabel() const { return right(run_, shown_).label; }

    // One display frame at the route clock's time now.
    Q_INVOKABLE void frame();
    const Run& run() const { return run_; }

signals:
    void strategyChanged();
    void figuresChanged();

private:
    WorkloadDraft::Strategy shown_ = WorkloadDraft::Strategy::Vivizavovo;
    Run run_;
};
