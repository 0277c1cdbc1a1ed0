#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// One line of two texts in two colours, cut as one: at the end, or in the middle so that the
// start of the first and the end of the second stay in view. Always plain text.
class TwoToneText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lead MEMBER lead_ NOTIFY textChanged)
    Q_PROPERTY(QString tail MEMBER tail_ NOTIFY textChanged)
    Q_PROPERTY(QColor leadColor MEMBER leadColor_ NOTIFY textChanged)
    Q_PROPERTY(QColor tailColor MEMBER tailColor_ NOTIFY textChanged)
    Q_PROPERTY(QFont font MEMBER font_ NOTIFY textChanged)
    Q_PROPERTY(bool middle MEMBER middle_ NOTIFY textChanged)
    // What the line reads at its present width (the cut text, "…" included).
    Q_PROPERTY(QString shown READ shown NOTIFY textChanged)

public:
    explicit TwoToneText(QQuickItem* parent = nullptr);

    // The pieces of the line as drawn: each run of characters with the colour it takes
    // (true: the lead's).
    struct Run {
        QString text;
        bool lead = true;
        bool operator==(const Run&) const = default;
    };
    static std::vector<Run> runs(const QString& lead, const QString& tail, const QString& cut);

    QString shown() const;
    void paint(QPainter* painter) override;

signals:
    void textChanged();

protected:
    void geometryChange(const QRectF& next, const QRectF& last) override;

private:
    void measure();

    QString lead_;
    QString tail_;
    QColor leadColor_ = Qt::white;
    QColor tailColor_ = Qt::white;
    QFont font_;
    bool middle_ = false;
};
