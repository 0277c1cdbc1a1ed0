#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The square tile of an agent or spend source: the first character of its name in white on a
// colour of the agent's own, in a rounded square whose every length scales with `size` (36 at
// the reference). This build ships no logo images, so the letter always shows; the maker's own
// products, whose logo is a full app icon, have a clear tile. Ids are compared exactly.
class HarnessTile : public QQuickPaintedItem {
    Q_OBJECT
    // The agent or source id ("id" is taken in QML).
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY tileChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY tileChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY tileChanged)
    Q_PROPERTY(double glyphOpacity READ glyphOpacity WRITE setGlyphOpacity NOTIFY tileChanged)

public:
    explicit HarnessTile(QQuickItem* parent = nullptr);

    static QColor tileColor(const QString& id);

    const QString& harness() const { return id_; }
    const QString& name() const { return name_; }
    double size() const { return size_; }
    double glyphOpacity() const { return glyphOpacity_; }
    void setHarness(const QString& id);
    void setName(const QString& name);
    void setSize(double size);
    void setGlyphOpacity(double opacity);
    void paint(QPainter* painter) override;

signals:
    void tileChanged();

private:
    QString id_;
    QString name_;
    double size_ = 36;
    double glyphOpacity_ = 1;
};
