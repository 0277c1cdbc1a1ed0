#pragma once

#include "ui/Metrics.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The rules of the panel's one-line command row: a leading glyph (a custom icon wins over a
// named symbol), a title over an optional subtitle, an end item (a spinner while loading
// replaces the trailing text) and an optional chevron; the whole row is one hover button.
// The QML view (ActionRow.qml) binds to these values. Main thread only.
class ActionRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle MEMBER subtitle_ NOTIFY changed)
    Q_PROPERTY(QString symbol MEMBER symbol_ NOTIFY changed)
    Q_PROPERTY(bool hasIcon MEMBER hasIcon_ NOTIFY changed)
    Q_PROPERTY(QString trailing MEMBER trailing_ NOTIFY changed)
    Q_PROPERTY(bool loading MEMBER loading_ NOTIFY changed)
    Q_PROPERTY(bool wideHover MEMBER wideHover_ NOTIFY changed)
    Q_PROPERTY(bool compact MEMBER compact_ NOTIFY changed)
    // Negative: none given.
    Q_PROPERTY(double verticalInset MEMBER verticalInset_ NOTIFY changed)

    Q_PROPERTY(bool showsIcon READ showsIcon NOTIFY changed)
    Q_PROPERTY(bool showsSymbol READ showsSymbol NOTIFY changed)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY changed)
    Q_PROPERTY(bool showsTrailing READ showsTrailing NOTIFY changed)
    Q_PROPERTY(bool baselineAligned READ baselineAligned NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY changed)
    Q_PROPERTY(double hoverExpansion READ hoverExpansion NOTIFY changed)

public:
    enum class Glyph { none, icon, symbol };
    enum class EndItem { none, spinner, trailing };

    // Texts and widths of the row's parts.
    static constexpr double spacing = 10;
    static constexpr double glyphWidth = 18;
    static constexpr double chevronWidth = 14;
    static constexpr double minimumGap = 4;
    static constexpr double horizontalInset = 5;

    explicit ActionRowModel(QObject* parent = nullptr) : QObject(parent) {}

    Glyph glyph() const;
    EndItem endItem() const;
    bool showsIcon() const { return glyph() == Glyph::icon; }
    bool showsSymbol() const { return glyph() == Glyph::symbol; }
    bool showsSpinner() const { return endItem() == EndItem::spinner; }
    bool showsTrailing() const { return endItem() == EndItem::trailing; }
    bool baselineAligned() const { return !subtitle_.isEmpty(); }
    double fontSize() const { return compact_ ? Metrics::detailSize() : Metrics::bodySize(); }
    double verticalPadding() const;
    double hoverExpansion() const { return wideHover_ ? 9 : 0; }

    QString subtitle_;
    QString symbol_;
    bool hasIcon_ = false;
    QString trailing_;
    bool loading_ = false;
    bool wideHover_ = false;
    bool compact_ = false;
    double verticalInset_ = -1;

signals:
    void changed();
};
