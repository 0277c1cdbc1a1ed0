#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/models/ModelPickerPreparation.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class Companion;
class PanelState;

// What the panel's QML reads and calls of the central model: a small adapter that announces
// only the values the panel views bind to, and forwards their clicks. Its `companion` is the
// model the panel's views pass on to theirs. Main thread only.
class MenuPanelModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu bar")
    Q_PROPERTY(bool isPreview READ isPreview CONSTANT)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(QString extensionMode READ extensionMode NOTIFY extensionModeChanged)
    Q_PROPERTY(QString activeHover READ activeHover NOTIFY activeHoverChanged)

public:
    explicit MenuPanelModel(Companion& companion, QObject* parent = nullptr);

    bool isPreview() const;
    bool connected() const;
    // The panel's transient state (side card, hover, folds), for the rows that need no more of
    // the model; none once the model is gone.
    PanelState* state() const;
    // Empty while no side card is open / no row holds the hover.
    QString extensionMode() const;
    QString activeHover() const;

    Q_INVOKABLE void openSideCard(const QString& mode);
    // A side card closed by itself: the mode is cleared only while it is still the open one.
    Q_INVOKABLE void sideCardDismissed(const QString& mode);
    Q_INVOKABLE void claimHover(const QString& key);
    // Clears the hover only while this row still holds it.
    Q_INVOKABLE void releaseHover(const QString& key);
    Q_INVOKABLE void quit();

signals:
    void connectedChanged();
    void extensionModeChanged();
    void activeHoverChanged();

private:
    // Each property is announced when its own value was; nothing else is rebuilt.
    bool announced(const CompanionChanges& changes) override;
    void rebuild(const CompanionWatch*) override {}

    ModelPickerPreparation modelPickers_;
};
