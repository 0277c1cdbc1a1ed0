#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The square picture of one agent wherever the app shows it: its logo from the app's resources
// or, without one, the first character of its name in white on the agent's colour. Every length
// scales with `size` from a 36-point reference.
class HarnessTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY styleChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY styleChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY styleChanged)
    Q_PROPERTY(bool inset READ inset WRITE setInset NOTIFY styleChanged)
    Q_PROPERTY(double glyphInset READ glyphInset WRITE setGlyphInset NOTIFY styleChanged)
    Q_PROPERTY(double glyphOpacity READ glyphOpacity WRITE setGlyphOpacity NOTIFY styleChanged)
    // Drawn in grey (an agent that is not installed).
    Q_PROPERTY(bool grey READ grey WRITE setGrey NOTIFY styleChanged)

public:
    explicit HarnessTile(QQuickItem* parent = nullptr);

    const QString& harness() const { return harness_; }
    const QString& name() const { return name_; }
    double size() const { return size_; }
    bool inset() const { return inset_; }
    double glyphInset() const { return glyphInset_; }
    double glyphOpacity() const { return glyphOpacity_; }
    bool grey() const { return grey_; }
    void setHarness(const QString& id);
    void setName(const QString& name);
    void setSize(double size);
    void setInset(bool inset);
    void setGlyphInset(double inset);
    void setGlyphOpacity(double opacity);
    void setGrey(bool grey);
    void paint(QPainter* painter) override;

    // What the tile of an id shows: the key its logo is looked up by (both deployments of the
    // hosted agent service share one), the resource read for it (none for an id that could
    // leave the logo folder), its colour and the logo's inset at scale 1.
    static QString lookupKey(const QString& id);
    static std::optional<QString> resourceName(const QString& key);
    static bool isAppIcon(const QString& key);
    static QColor tileColor(const QString& id);
    static double logoInset(const QString& key, bool inset, double glyphInset);
    // The logo of a key, read and downsampled once per run (a miss is remembered too).
    static const QImage* logo(const QString& key);

signals:
    void styleChanged();

private:
    void restyle();
    void draw(QPainter* painter);

    QString harness_;
    QString name_;
    double size_ = 36;
    bool inset_ = true;
    double glyphInset_ = 8;
    double glyphOpacity_ = 1;
    bool grey_ = false;
};
