#pragma once

#include "deepsearch/DeepSearchEngine.h"
#include "index/SessionSummaries.h"
#include "platform/Environment.h"
#include "platform/PrivateFiles.h"
#include "policy/PolicySnapshot.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Clock;
class DeepSearchWorker;
class Scheduler;

// The Deep Search engine that drives the agent engine in the application's resources: one
// engine process, kept across questions and threads, told to start a new conversation only
// when the thread it holds differs from the one asked about, closed after 300 s without work.
// Every question has 60 s. The static members locate the engine and keep its settings folder
// matched to the signed-in account and the managed policy.
class AgentDeepSearch final : public DeepSearchEngine {
public:
    // Where an engine's files are.
    struct Runtime {
        QString executable;
        QString tools;                     // the session-tools extension
        std::optional<QString> connectors; // the connectors bridge configuration (JSON text)
        std::optional<QString> settings;   // the engine settings folder
        bool operator==(const Runtime&) const = default;
    };

    // What the worker leans on; the defaults are the application's own.
    struct Options {
        std::function<bool()> setUp;        // default: setUp(settingsFolder())
        std::function<int()> configuration; // default: configuration()
        std::function<bool()> refused;      // default: keyRefused()
        // What to do after a set-up that failed; default: by the shared set-up's failure.
        std::function<QString()> setUpStep;
        QString sessionTool;            // default: sessionTool()
        Scheduler* scheduler = nullptr; // default: the main thread's
        const Clock* clock = nullptr;   // default: the system clock
        std::chrono::milliseconds deadline{std::chrono::seconds(60)};
        std::chrono::milliseconds idle{std::chrono::seconds(300)};
    };

    static inline const QString provider = QStringLiteral("corvane");
    static inline const QString searchModel = QStringLiteral("gpt-6.1-sol");
    static inline const QString summaryModel = QStringLiteral("gpt-6-luna");
    static inline const QString keyName = QStringLiteral("Corvane for Mac (search)");

    static inline const QString couldNotStart = QStringLiteral("Deep Search couldn't start.");
    static inline const QString tookTooLong = QStringLiteral("Deep Search took too long.");
    static inline const QString couldNotReachModel =
        QStringLiteral("Deep Search couldn't reach the model.");
    static inline const QString stoppedEarly =
        QStringLiteral("Deep Search stopped before it found an answer.");
    static inline const QString keyWasRefused = QStringLiteral(
        "The gateway refused Deep Search's key, and a new one too. Check that your Corvane "
        "account is signed in and may use models, then ask again.");

    explicit AgentDeepSearch(Runtime runtime);
    AgentDeepSearch(Runtime runtime, Options options);
    ~AgentDeepSearch() override;

    Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                  SessionIndex& index, OnEvent onEvent) override;
    void prepare() override;
    void shutDown() override;

    // The engine's command line in RPC mode.
    static QStringList rpcArguments(const Runtime& runtime);

    static const QString& instructions();
    static QString connectorName(const QString& id);

    // ---- Locating the engine ----
    // The application's resources folder (InstallLayout::appResources).
    static QString mainBundle();
    // The bundle's "deep-search/engine/bin/pi" when it is an executable file.
    static std::optional<QString> bundledExecutable(const QString& bundle = mainBundle());
    static bool isBundled();
    // "deep-search/agent" beside the session index database.
    static QString settingsFolder();
    // What the engine runs for its session tools: corvane-session-tool beside this executable,
    // else this executable itself.
    static QString sessionTool();
    // Only once a set-up has written the settings.
    static std::optional<Runtime> runtime(const QString& bundle = mainBundle(),
                                          const QString& home = defaultHome(),
                                          const QString& folder = settingsFolder());
    static QString defaultHome();
    static std::optional<QString> connectorsBridge(const QString& home);

    // ---- Settings ----
    // The base URL the folder's settings hold, only when they also hold a key.
    static std::optional<QString> configuredBaseURL(const QString& folder);
    static std::optional<QString> expectedBaseURL(const PolicySnapshot& policy,
                                                  const std::optional<QString>& origin,
                                                  const std::optional<QString>& configured,
                                                  const Environment& environment);
    static PrivateFiles::Status writeSettings(const QString& folder, const QString& baseURL,
                                              const QString& key);
    // The three files' texts: compact, keys sorted, "/" written "\/".
    static QByteArray settingsJSON();
    static QByteArray modelsJSON(const QString& baseURL);
    static QByteArray authJSON(const QString& key);

    // ---- Set-up (process-wide, see EngineSetUp) ----
    // For a person waiting on it: a question or the bar's warm-up.
    static bool setUp(const QString& folder = settingsFolder());
    static int configuration();
    // The gateway refused the settings' key; true when the next set-up makes a new one.
    static bool keyRefused();
    // The engine for a batch of session summaries: set up first, none when it cannot run.
    static std::optional<SessionSummaries::Runtime> summaryRuntime();

private:
    std::shared_ptr<DeepSearchWorker> worker_;
};
