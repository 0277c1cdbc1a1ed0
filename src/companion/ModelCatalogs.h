#pragma once

#include "cli/Harness.h"
#include "cli/ModelChoice.h"
#include "platform/Clock.h"
#include "setup/HarnessRunner.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class CLIGate;
class Clock;

// The model catalog of each connected agent: loaded when a picker needs it, reloaded once older
// than the slow-data interval, prefetched one agent at a time in the background (each background
// load holding a slot of the shared CLI limit). Main thread only.
class ModelCatalogs : public QObject {
    Q_OBJECT

public:
    enum class Field { modelChoices, loadingModels, pickerErrors };
    Q_ENUM(Field)

    struct Services {
        // The CLI the catalogs are read through; none: nothing is loaded or prefetched and the
        // catalogs are only what preset() puts there (the onboarding's preview).
        HarnessRunner::Locate locate;
        // The signed-in user's id; none when signed out.
        std::function<std::optional<QString>()> account;
        std::function<bool()> signedIn;
        std::function<bool()> quitting;
        std::function<QString(const std::exception_ptr&)> note;
        std::function<void(const QStringList& arguments)> cliSucceeded;
        std::function<double()> slowData; // seconds; default the refresh schedule's
        Clock* clock = nullptr;
        CLIGate* gate = nullptr; // default the shared limit of three
        std::chrono::milliseconds timeout{std::chrono::seconds(55)};
    };

    explicit ModelCatalogs(Services services, QObject* parent = nullptr);

    const std::map<QString, std::vector<ModelChoice>>& modelChoices() const { return choices_; }
    const std::set<QString>& loadingModels() const { return loading_; }
    const std::map<QString, QString>& pickerErrors() const { return errors_; }
    bool prefetching() const { return prefetching_; }
    // The pickers' errors, also of the workload reads and actions; none clears the harness's.
    void setPickerError(const QString& harness, std::optional<QString> text);
    // Catalogs given in place of any load (the preview's sample).
    void preset(std::map<QString, std::vector<ModelChoice>> choices);
    // The agents shown, as their actions list them after each change: only a connected one's
    // catalog is loaded.
    void setHarnesses(std::vector<Harness> shown) { harnesses_ = std::move(shown); }

    void loadModels(const QString& harness, bool force = false);
    QCoro::Task<void> fetchModels(QString harness, bool force, bool quiet);
    void prefetchModelCatalogs();
    // Ends every load in flight (shutdown).
    void cancel();
    // The account's data is gone: the catalogs and the prefetch times go with it.
    void clear();

signals:
    void changed(ModelCatalogs::Field field);

private:
    QCoro::Task<void> prefetch(std::vector<QString> ids);

    Services services_;
    std::vector<Harness> harnesses_;
    std::map<QString, std::vector<ModelChoice>> choices_;
    std::set<QString> loading_;
    std::map<QString, QString> errors_;
    std::map<QString, SteadyTime> lastLoad_;
    std::map<QString, SteadyTime> lastPrefetch_;
    bool prefetching_ = false;
    std::map<QString, std::shared_ptr<HarnessRunner>> readers_;
};
