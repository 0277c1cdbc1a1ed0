#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/RestartPromptsValue.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The note banner and the restart-all row above the agents' rows. Main thread only.
class RestartPromptsModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RestartPromptsValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const RestartPromptsValue& view() const { return view_; }
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void restartAll();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    RestartPromptsValue view_;
};
