#pragma once

#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"
#include "companion/ModelLife.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>

class CLIWorker;
class SubModels;

// The app's commands: the settings switches with side effects, installing the CLI, the web app,
// the delegate's windows, the model picker, signing out and the panel's close. They act on the
// sub-models and reach outside the model through the services and the hooks Companion holds (the
// hooks replaced by setHooks, read at each call). The app, the view models (through their
// CompanionWatch) and the tests call them alike.
class CompanionCommands : public QObject {
    Q_OBJECT

public:
    CompanionCommands(SubModels& models, const CompanionServices& services, const ModelLife& life,
                      const CompanionHooks& hooks);

    // The settings switches that reach outside the model: the login item, the recorder, the
    // search's shortcut (published when it was taken) and the search (its setup opened when it
    // was never finished).
    void setLogin(bool wanted);
    void setTelemetryEnabled(bool on);
    bool setSearchShortcut(const std::optional<SearchShortcut>& shortcut);
    void setSearch(bool wanted);
    void installCLI();
    void updateCLI();
    // Ends once the terminal opened, or its failure is in the panel's message.
    QCoro::Task<void> installCLIInTerminal();
    void openCorvane();
    void quit();
    void editConnectors();
    void resetOnboarding();
    void openModels(const QString& harness);
    void editWorkload(const QString& harness, const std::optional<QString>& workload);
    void editVistrelKeys();
    void signOut();
    // Before the panel closes everything (side card, agent confirmation, sign-out question,
    // hovered row), and once it is out (the side card, every confirmation and hover).
    void resetPanelForCloseAll();
    void resetPanelAfterClose();

private:
    QCoro::Task<void> openInTerminal(QString command);
    QCoro::Task<void> signOutTask(std::shared_ptr<CLIWorker> worker);

    SubModels& models_;
    const CompanionServices& services_;
    const ModelLife& life_;
    const CompanionHooks& hooks_;
};
