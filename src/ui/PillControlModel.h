#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The rules of the panel's segmented control: pills in a rounded track and a lighter thumb
// behind the shown pill. It knows nothing of what its items mean: the caller gives items,
// selection and per-item switches and commits through `selected`. A press commits at once (the
// pill turns white and the thumb sets off in the same frame) and the commit itself lands on the
// next turn, inside the panel's spring. Items are scalars (numbers or texts). Main thread only.
class PillControlModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QList<bool> disabled READ disabled WRITE setDisabled NOTIFY disabledChanged)
    Q_PROPERTY(QList<bool> reselects READ reselects WRITE setReselects NOTIFY reselectsChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(QVariant pressed READ pressed NOTIFY shownChanged)
    Q_PROPERTY(int shownIndex READ shownIndex NOTIFY shownChanged)
    // The shown pill's thumbFrame(); a null rectangle when there is none.
    Q_PROPERTY(QRectF thumbFrame READ shownThumbFrame NOTIFY thumbFrameChanged)

public:
    explicit PillControlModel(QObject* parent = nullptr) : QObject(parent) {}

    const QVariantList& items() const { return items_; }
    const QVariant& selection() const { return selection_; }
    const QList<bool>& disabled() const { return disabled_; }
    const QList<bool>& reselects() const { return reselects_; }
    double height() const { return height_; }
    const QVariant& pressed() const { return pressed_; }
    void setItems(const QVariantList& items);
    void setSelection(const QVariant& selection);
    void setDisabled(const QList<bool>& flags);
    void setReselects(const QList<bool>& flags);
    void setHeight(double height);

    // The pressed item while a press is not committed yet, else the selection.
    QVariant shown() const { return pressed_.isValid() ? pressed_ : selection_; }
    int shownIndex() const;
    bool isDisabled(int index) const;

    // A press or a click on one pill.
    Q_INVOKABLE void choose(int index);
    // A pill's laid-out size; the map is stored only when it changes.
    Q_INVOKABLE void report(int index, double width, double height);
    int sizeReports() const { return sizeStores_; }

    // The shown pill's rectangle in the row (top-left origin); none until every pill up to it
    // has been measured, or when the item is not among the pills.
    std::optional<QRectF> thumbFrame(const QVariant& item) const;
    QRectF shownThumbFrame() const;

    // White for the shown pill, else the muted colour (at 45 % when disabled).
    static QColor labelColor(bool shown, bool disabled);
    Q_INVOKABLE QColor pillColor(int index) const;

signals:
    void itemsChanged();
    void disabledChanged();
    void reselectsChanged();
    void heightChanged();
    void selectionChanged();
    void shownChanged();
    void thumbFrameChanged();
    // The committed choice; the owner makes it its selection.
    void selected(const QVariant& item);

private:
    static QString key(const QVariant& item) { return item.toString(); }
    static bool flag(const QList<bool>& flags, int index);
    void setPressed(const QVariant& item);

    QVariantList items_;
    QVariant selection_;
    QList<bool> disabled_;
    QList<bool> reselects_;
    double height_ = 20;
    QVariant pressed_;
    QHash<QString, QSizeF> sizes_;
    int sizeStores_ = 0;
};
