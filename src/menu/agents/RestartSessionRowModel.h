#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/RestartSessionRowValue.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// One running session of a restart group: label, folder, trailing element, its two-click link
// and reason card, and its right-click menu. Main thread only.
class RestartSessionRowModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString session READ session WRITE setSession NOTIFY viewChanged)
    Q_PROPERTY(bool named READ named WRITE setNamed NOTIFY viewChanged)
    Q_PROPERTY(RestartSessionRowValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& session() const { return session_; }
    void setSession(const QString& id);
    bool named() const { return named_; }
    void setNamed(bool named);
    const RestartSessionRowValue& view() const { return view_; }

    Q_INVOKABLE void request();
    Q_INVOKABLE void hover(bool on);
    Q_INVOKABLE void restartNow();
    Q_INVOKABLE void copyResumeCommand();
    Q_INVOKABLE void openInNewWindow();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString session_;
    bool named_ = false;
    RestartSessionRowValue view_;
};
