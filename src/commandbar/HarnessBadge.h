#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The agent's tile at the head of a session row, of the preview's header and of the opening
// line: the first letter of the agent's name in white on the agent's colour, 26 points with a
// thin light border. This build has no logo images, so the letter always shows.
class HarnessBadge : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY harnessChanged)
    // The agent's display name, for the accessible name the views give the badge.
    Q_PROPERTY(QString displayName READ displayName NOTIFY harnessChanged)

public:
    explicit HarnessBadge(QQuickItem* parent = nullptr);

    const QString& harness() const { return harness_; }
    void setHarness(const QString& harness);
    QString displayName() const;
    void paint(QPainter* painter) override;

    static QColor tileColor(const QString& harness);

signals:
    void harnessChanged();

private:
    QString harness_;
};
