#pragma once

#include "cli/CLIAdvice.h"
#include "cli/ResolvedCLI.h"
#include "cli/Wire.h"
#include "companion/CLIProblem.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/ValueOrError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <string_view>
#include <vector>

class CLIWorker;
class Clock;
class CompanionTelemetry;
struct CompanionHooks;
class InstallerProcess;

// The model's one road to the CLI: locating it once for every caller, the two policy gates, the
// shared limit of three for background reads, the keyed readers, the in-app installer, and what
// a failed run means (the text, and a missing or outdated CLI). Main thread only.
class CLIGateway : public QObject {
    Q_OBJECT

public:
    enum class Field { cliProblem, cliInstall };
    Q_ENUM(Field)

    // The in-app installer run; the failure is its text.
    struct InstallState {
        enum class Case { idle, working, failed };
        Case which = Case::idle;
        QString failure;
        // Working, in a build that cannot install: only looking for the CLI again.
        bool checking = false;
        bool operator==(const InstallState&) const = default;
    };

    struct Services {
        Clock* clock = nullptr;
        // Finds the CLI (blocking; off the main thread).
        std::function<std::optional<ResolvedCLI>(const std::optional<QString>& override)> locate;
        std::optional<QString> override; // --cli
        // No CLI to look for: every run fails as missing at once, without a search, and none is
        // installed.
        bool withoutCLI = false;
        Environment environment; // the application's; the harness environment without a CLI
        QString home;
        // Records each kind of problem once per run, and the installer's outcome; none records
        // nothing (the preview).
        CompanionTelemetry* telemetry = nullptr;
        // The shell's hooks, set after construction: the installer's shell command (unset:
        // CLIInstaller::command()).
        const CompanionHooks* hooks = nullptr;
    };

    struct RunOptions {
        double timeout = 55; // seconds
        bool interactive = false;
        Environment environment{};
        // Holds a slot of the shared limit of three from after the policy checks to its end.
        bool background = false;
        std::function<void(const QString&)> onStandardError{};
        std::function<void(const QByteArray&)> onStandardOutputLine{};
    };

    explicit CLIGateway(Services services, QObject* parent = nullptr);
    ~CLIGateway() override;

    // Whether there is a CLI to run at all; reads that cannot run are not started.
    bool canRun() const { return !services_.withoutCLI; }
    // The located CLI, searched for when there is none or it has aged; throws CLIError::missing.
    QCoro::Task<ResolvedCLI> cli();
    // The child's whole standard output; throws PolicyDenied or CLIError.
    QCoro::Task<QByteArray> run(QStringList arguments, std::shared_ptr<CLIWorker> worker,
                                RunOptions options);
    // run() with its failure kept as a value.
    QCoro::Task<ValueOrError<QByteArray>> attempt(QStringList arguments,
                                                  std::shared_ptr<CLIWorker> worker, double timeout,
                                                  bool background = false);
    // The located CLI's harness environment; the application's own without a CLI.
    QCoro::Task<Environment> harnessEnvironment();
    const std::optional<ResolvedCLI>& resolved() const { return resolved_; }
    // The next run searches again.
    void forget() { resolved_.reset(); }
    // Blocking runs this gateway started that have not returned yet.
    int runsInFlight() const { return *inFlight_; }

    // The text of an error; records a missing or outdated CLI.
    QString note(const std::exception_ptr& error);
    static QString describe(const std::exception_ptr& error);
    static bool wasCancelled(const std::exception_ptr& error);
    static bool rejectsArguments(const std::exception_ptr& error);
    // A CLI too old for the command it was asked to run.
    static bool isOutdated(const std::exception_ptr& error);
    // A CLI reply decoded as T; throws Wire::DecodeError.
    template <typename T> static T decodeReply(const QByteArray& bytes) {
        return Wire::decode<T>(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }

    const std::optional<CLIProblem>& cliProblem() const { return cliProblem_; }
    void setCLIProblem(std::optional<CLIProblem> problem);
    // A run of these arguments ended well. The CLI is there, so a missing one is found; but it
    // is new enough only for this command, so an outdated one stays unless this is a command it
    // was found too old for.
    void succeeded(const QStringList& arguments);

    // Keyed readers: the latest read started per key. A finished read removes its key only while
    // the entry is still its own.
    std::shared_ptr<CLIWorker> newReader(const QString& key);
    void endReader(const QString& key, const std::shared_ptr<CLIWorker>& worker);
    bool hasReader(const QString& key) const { return readers_.count(key) > 0; }
    // Cancels the readers whose key matches.
    void cancelReaders(const std::function<bool(const QString& key)>& matching);

    // The in-app installer (none without a CLI to look for); updating says which policy
    // operation it runs under.
    // A build that cannot install looks for the CLI again instead, and reads again once found.
    const InstallState& cliInstall() const { return install_; }
    bool cliInstalling() const { return installer_ != nullptr; }
    void install(bool updating);
    // Whether this build can install the CLI: its installer is pinned, or the hooks name one.
    bool canInstall() const;
    // Where the CLI is looked for, and the CLI last located: what the words of a build that
    // cannot install name.
    CLIAdvice::Search search() const;
    std::optional<QString> cliPath() const;

    // Ends every reader and the installer (shutdown).
    void cancel();

signals:
    void changed(CLIGateway::Field field);
    // A search found the CLI, whose environment may name another configuration home.
    void located();
    // An install or update succeeded.
    void installed();

private:
    struct Search;
    QCoro::Task<void> installTask(bool updating, std::shared_ptr<InstallerProcess> installer,
                                  Environment environment);
    void setInstall(InstallState state);
    QCoro::Task<void> checkTask();
    // Whether the CLI's help texts list every command the app needs and every one it was found
    // too old for; false when the help of a group the app needs could not be read.
    QCoro::Task<bool> newEnough();

    Services services_;
    std::optional<ResolvedCLI> resolved_;
    std::shared_ptr<Search> resolving_;
    std::optional<SteadyTime> lastProbe_;
    std::optional<CLIProblem> cliProblem_;
    // The commands (CLIRun::commandOf) found too old while the problem is outdated.
    std::set<QString> outdatedBy_;
    std::vector<CLIProblem> reported_;
    std::map<QString, std::shared_ptr<CLIWorker>> readers_;
    InstallState install_;
    std::shared_ptr<InstallerProcess> installer_;
    bool cancelled_ = false;
    std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
};
