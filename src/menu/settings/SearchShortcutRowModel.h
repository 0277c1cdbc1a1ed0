#pragma once

#include "companion/CompanionViewModel.h"
#include "search/ShortcutRecorder.h"
#include "ui/Follow.h"

#include <QColor>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

// The settings card's "Shortcut" row: the search shortcut as key caps, a record button that
// records a new one through the shared recorder and saves it through the model, and a reset to
// the standard Shift+Super+K. Everything it shows is read from the recorder and the model;
// when the row goes away (the card closes, search is switched off) it ends any recording, so
// the global hot key paused for it is live again. Main thread only.
class SearchShortcutRowModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShortcutRecorder* recorder READ recorder WRITE setRecorder NOTIFY viewChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY viewChanged)
    // The caps on show; when there are none, `placeholder` stands in their place.
    Q_PROPERTY(QStringList keycaps READ keycaps NOTIFY viewChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY viewChanged)
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY viewChanged)
    // Only while recording: the recorder's problem, else how to cancel or clear.
    Q_PROPERTY(QString hint READ hint NOTIFY viewChanged)
    Q_PROPERTY(bool problem READ hasProblem NOTIFY viewChanged)
    Q_PROPERTY(QColor frameColor READ frameColor NOTIFY viewChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY viewChanged)
    // The reset button's tool tip ("Reset to Shift+Super+K") and its spoken name.
    Q_PROPERTY(QString resetTip READ resetTip CONSTANT)
    Q_PROPERTY(QString resetName READ resetName CONSTANT)

public:
    static QString idleHint();
    static QString resetTip();
    static QString resetName();

    // Starts on the shared recorder.
    explicit SearchShortcutRowModel(QObject* parent = nullptr);
    ~SearchShortcutRowModel() override;

    ShortcutRecorder* recorder() const { return recorder_; }
    void setRecorder(ShortcutRecorder* recorder);

    bool recording() const;
    QStringList keycaps() const;
    QString placeholder() const;
    bool showsReset() const;
    QString hint() const;
    bool hasProblem() const;
    QColor frameColor() const;
    QString accessibleValue() const;

    // Starts recording into the model, or ends the recording under way.
    Q_INVOKABLE void record();
    Q_INVOKABLE void reset();

protected:
    // What it shows is read from the recorder and the model when asked.
    void rebuild(const CompanionWatch*) override {}

private:
    Follow<ShortcutRecorder> recorder_{this};
};
