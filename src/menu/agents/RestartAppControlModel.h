/*
 * Declares the model that a view gives an app id and a confirm title and that answers with one
 * view value, replaced as a whole by rebuild.
 */
#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/RestartAppControlValue.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The restart control of one desktop app, in its own row or inline in its agent's row. Main thread
// only.
class RestartAppControlModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY viewChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle WRITE setConfirmTitle NOTIFY viewChanged)
    Q_PROPERTY(RestartAppControlValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& app() const { return app_; }
    void setApp(const QString& id);
    const QString& confirmTitle() const { return confirmTitle_; }
    void setConfirmTitle(const QString& title);
    const RestartAppControlValue& view() const { return view_; }

    // Sends a click on to the controller, which holds the confirming state; this object stores no
    // click of its own.
    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString app_;
    // Used until the view sets another title, such as a shorter one for the inline control.
    QString confirmTitle_ = QStringLiteral("Confirm restart");
    RestartAppControlValue view_;
};
