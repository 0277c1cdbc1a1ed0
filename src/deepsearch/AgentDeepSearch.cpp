/*
 * Runs deep searches through a worker that owns the agent engine, and finds and configures that
 * engine on disk. A search becomes a shared job handed to the worker, and the caller gets a
 * function that cancels it. The second half locates the bundled executable and its extension,
 * works out the base URL and writes the three settings files the engine reads. runtime() ties this
 * together: it gives a result only once the bundle is complete and the settings folder has been
 * written.
 */
#include "deepsearch/AgentDeepSearch.h"

#include "cli/CLILocator.h"
#include "cli/CorvaneTarget.h"
#include "deepsearch/DeepSearchPrompt.h"
#include "deepsearch/DeepSearchSteps.h"
#include "deepsearch/DeepSearchWorker.h"
#include "deepsearch/EngineSetUp.h"
#include "index/SessionIndex.h"
#include "platform/Clock.h"
#include "platform/InstallLayout.h"
#include "platform/Json.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "platform/TextTrim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

AgentDeepSearch::AgentDeepSearch(Runtime runtime)
    : AgentDeepSearch(std::move(runtime), Options{}) {}

// Fills in what the caller left unset, so a test or another host can replace one part and keep the
// rest. The defaults go to the shared EngineSetUp, the main-thread scheduler and the system clock.
AgentDeepSearch::AgentDeepSearch(Runtime runtime, Options options) {
    if (!options.setUp)
        options.setUp = [] {
            return setUp();
        };
    if (!options.configuration)
        options.configuration = [] {
            return configuration();
        };
    if (!options.refused)
        options.refused = [] {
            return keyRefused();
        };
    if (!options.setUpStep)
        options.setUpStep = [] {
            return DeepSearchSteps::afterSetUp(EngineSetUp::shared().failure());
        };
    if (options.sessionTool.isEmpty())
        options.sessionTool = sessionTool();
    if (!options.scheduler)
        options.scheduler = &Scheduler::mainThread();
    if (!options.clock)
        options.clock = &Clock::system();
    worker_ = std::make_shared<DeepSearchWorker>(std::move(runtime), std::move(options));
}

QString AgentDeepSearch::sessionTool() {
    // The tools' own executable beside this one starts without the application's libraries.
    const QFileInfo own(QCoreApplication::applicationDirPath() + "/corvane-session-tool");
    if (own.isFile() && own.isExecutable())
        return own.absoluteFilePath();
    // Falls back to this application's own executable, and to the first command-line argument if
    // Qt cannot tell its path. The result may still be empty when both are missing.
    QString self = QCoreApplication::applicationFilePath();
    if (self.isEmpty() && !QCoreApplication::arguments().isEmpty())
        self = QCoreApplication::arguments().front();
    return self;
}

AgentDeepSearch::~AgentDeepSearch() {
    // Once a job that may be running on the queue has ended, nothing of this engine runs again:
    // later jobs find the worker gone, and its engine process has been ended.
    worker_.reset();
    DeepSearchWorker::queue().sync([] {});
}

// Returns as soon as the job is submitted; events arrive through onEvent. The job keeps a bare
// pointer to the index, so the index must outlive the job.
DeepSearchEngine::Cancel AgentDeepSearch::search(const QString& question,
                                                 const std::vector<DeepSearchTurn>& history,
                                                 SessionIndex& index, OnEvent onEvent) {
    auto job = std::make_shared<DeepSearchJob>();
    job->question = question;
    job->history = history;
    job->index = &index;
    job->onEvent = std::move(onEvent);
    worker_->submit(job);
    std::weak_ptr<DeepSearchWorker> worker = worker_;
    // Holds the job strongly but the worker weakly, so the caller may keep this function after the
    // engine is destroyed: calling it then does nothing.
    return [worker, job] {
        if (auto w = worker.lock())
            w->cancel(job);
    };
}

void AgentDeepSearch::prepare() {
    worker_->prepare();
}

void AgentDeepSearch::shutDown() {
    worker_->shutDown();
}

// Starts the engine in RPC mode without its built-in tools, skills, context files or prompt
// templates, so what it can use comes down to the named tools. The names after --tools must match
// those the extension at runtime.tools and the connectors register.
QStringList AgentDeepSearch::rpcArguments(const Runtime& runtime) {
    return {QStringLiteral("--mode"),
            QStringLiteral("rpc"),
            QStringLiteral("--no-session"),
            QStringLiteral("--no-builtin-tools"),
            QStringLiteral("--no-skills"),
            QStringLiteral("--no-context-files"),
            QStringLiteral("--no-prompt-templates"),
            QStringLiteral("--no-themes"),
            QStringLiteral("--thinking"),
            QStringLiteral("low"),
            QStringLiteral("--tools"),
            QStringLiteral("search_sessions,read_session,report,mcp__connectors__*"),
            QStringLiteral("-e"),
            runtime.tools,
            QStringLiteral("--system-prompt"),
            instructions()};
}

const QString& AgentDeepSearch::instructions() {
    return DeepSearchPrompt::instructions();
}

QString AgentDeepSearch::connectorName(const QString& id) {
    return DeepSearchPrompt::connectorName(id);
}

// Passes true where summaryRuntime() leaves the argument out; that is what sets a set-up made for
// a search apart from one in the background.
bool AgentDeepSearch::setUp(const QString& folder) {
    return EngineSetUp::shared().setUp(folder, true);
}

int AgentDeepSearch::configuration() {
    return EngineSetUp::shared().configuration();
}

bool AgentDeepSearch::keyRefused() {
    return EngineSetUp::shared().refused();
}

// Checks the bundle first, so no set-up is tried where there is no engine to use it. Any missing
// part gives nothing rather than an error.
std::optional<SessionSummaries::Runtime> AgentDeepSearch::summaryRuntime() {
    // In the background: held off after any failure.
    if (!isBundled() || !EngineSetUp::shared().setUp(settingsFolder()))
        return std::nullopt;
    // Asked after the set-up, because it needs the auth.json and base URL that the settings folder
    // must hold by then.
    auto engine = runtime();
    if (!engine)
        return std::nullopt;
    return SessionSummaries::Runtime{engine->executable, engine->settings, summaryModel};
}

// ---- Where the agent engine and its extension are, and the settings folder it reads ----

namespace {

const QString engineFile = QStringLiteral("deep-search/engine/bin/pi");
const QString toolsFile = QStringLiteral("deep-search/session-tools.ts");

QByteArray text(const Json& value) {
    return QByteArray::fromStdString(value.write()); // compact, sorted keys, "\/"
}

// Describes one model for models.json. Both models get the same limits and use their id as the
// name; they differ in id and reasoning.
Json model(const QString& id, bool reasoning) {
    return Json::object({{"contextWindow", 272000},
                         {"id", id},
                         {"maxTokens", 32000},
                         {"name", id},
                         {"reasoning", reasoning}});
}

// A file that is missing, unreadable or malformed gives the same empty result, so callers treat a
// damaged file as an absent one.
std::optional<Json> readJSON(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        return Json::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

QString AgentDeepSearch::mainBundle() {
    return InstallLayout::appResources();
}

// An empty bundle path is refused first; otherwise the path would be looked up from the root of
// the file system.
std::optional<QString> AgentDeepSearch::bundledExecutable(const QString& bundle) {
    if (bundle.isEmpty())
        return std::nullopt;
    const QFileInfo engine(bundle + QLatin1Char('/') + engineFile);
    if (!engine.isFile() || !engine.isExecutable())
        return std::nullopt;
    return engine.filePath();
}

bool AgentDeepSearch::isBundled() {
    return bundledExecutable().has_value();
}

// Sits beside the session index's default file, so the two move together if that default changes.
QString AgentDeepSearch::settingsFolder() {
    return QFileInfo(SessionIndex::defaultPath()).path() + QStringLiteral("/deep-search/agent");
}

QString AgentDeepSearch::defaultHome() {
    return QDir::homePath();
}

// Needs an executable engine, a written base URL with its auth.json, and the extension file. The
// connectors bridge is optional: without it the runtime is still returned.
std::optional<AgentDeepSearch::Runtime>
AgentDeepSearch::runtime(const QString& bundle, const QString& home, const QString& folder) {
    auto executable = bundledExecutable(bundle);
    if (!executable || !QFileInfo(bundle).isDir() || !configuredBaseURL(folder))
        return std::nullopt;
    const QString tools = bundle + QLatin1Char('/') + toolsFile;
    if (!QFileInfo::exists(tools))
        return std::nullopt;
    return Runtime{*executable, tools, connectorsBridge(home), folder};
}

// Looks in the two files in order and returns the first entry that fits, as JSON text holding just
// its command and args. A file that is missing or has no server object is passed over.
std::optional<QString> AgentDeepSearch::connectorsBridge(const QString& home) {
    for (const QString& path : {home + "/.pi/agent/mcp.json", home + "/.claude.json"}) {
        const auto document = readJSON(path);
        const Json* servers = document ? document->find("mcpServers") : nullptr;
        if (!servers || !servers->isObject())
            continue;
        for (const auto& [name, entry] : servers->toObject()) {
            const Json* command = entry.find("command");
            const Json* args = entry.find("args");
            // The three fixed words must be there before the list is indexed: two arguments are
            // skipped here, while a fourth or later one is accepted and passed on.
            if (!command || !command->isString() || !args || !args->isArray() || args->size() < 3)
                continue;
            // Tests that every argument is a string before any is read as one; a single number in
            // the list rules the entry out.
            bool texts = true;
            for (const Json& arg : args->toArray())
                texts = texts && arg.isString();
            const auto& list = args->toArray();
            if (!texts || list[0].toString() != "corvane" || list[1].toString() != "connectors" ||
                list[2].toString() != "bridge" || !CLILocator::isExecutable(command->toQString()))
                continue;
            // A matching entry that cannot be written as JSON ends the search with nothing; later
            // entries and files are not tried.
            try {
                return QString::fromUtf8(
                    text(Json::object({{"command", *command}, {"args", *args}})));
            } catch (const JsonError&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// Reads back what writeSettings() wrote. auth.json is only checked for existence, so a result
// means a key file is there, not that its key works.
std::optional<QString> AgentDeepSearch::configuredBaseURL(const QString& folder) {
    if (!QFileInfo::exists(folder + QStringLiteral("/auth.json")))
        return std::nullopt;
    const auto models = readJSON(folder + QStringLiteral("/models.json"));
    if (!models || !models->isObject())
        return std::nullopt;
    // Walks down one key at a time; once a key is missing, step stays null through the rest, so
    // the single test after the loop covers each level.
    const Json* step = models->find("providers");
    for (const char* key : {"corvane", "baseUrl"})
        step = step ? step->find(key) : nullptr;
    if (!step || !step->isString())
        return std::nullopt;
    return step->toQString();
}

// Gives nothing until the policy is ready, so settings are not judged against a target that may
// still change.
std::optional<QString> AgentDeepSearch::expectedBaseURL(const PolicySnapshot& policy,
                                                        const std::optional<QString>& origin,
                                                        const std::optional<QString>& configured,
                                                        const Environment& environment) {
    if (!policy.ready())
        return std::nullopt;
    // A variable that is set but holds only spaces or tabs does not count as set.
    bool variable = false;
    for (const QString& name : CorvaneTarget::baseURLVariables())
        if (auto found = environment.find(name);
            found != environment.end() && !trimmedOfSpacesAndTabs(found->second).isEmpty())
            variable = true;
    // Settings written earlier stay valid while the account's origin cannot be learned.
    if (!policy.policy && !variable && !origin && configured)
        return configured;
    return CorvaneTarget::effectiveBaseURL(policy, origin, environment);
}

// Names the default model and provider; the same provider constant keys models.json and auth.json,
// and the three must agree for the engine to find its key.
QByteArray AgentDeepSearch::settingsJSON() {
    return text(Json::object({{"defaultModel", searchModel}, {"defaultProvider", provider}}));
}

QByteArray AgentDeepSearch::modelsJSON(const QString& baseURL) {
    // This engine version loads a provider of its own only when it names an "apiKey"; the key
    // itself comes from auth.json, which takes precedence, so the name is only a placeholder.
    Json corvane = Json::object(
        {{"api", "openai-responses"},
         {"apiKey", provider},
         {"baseUrl", baseURL},
         {"models", Json::array({model(searchModel, true), model(summaryModel, false)})}});
    // The provider's name is the object key here, not a field inside it.
    return text(Json::object({{"providers", Json::object({{provider.toStdString(), corvane}})}}));
}

QByteArray AgentDeepSearch::authJSON(const QString& key) {
    return text(Json::object(
        {{provider.toStdString(), Json::object({{"key", key}, {"type", "api_key"}})}}));
}

// Stops at the first failure and returns its status, leaving the files written before it in place.
// Calling it again is fine, as each file is replaced whole.
PrivateFiles::Status AgentDeepSearch::writeSettings(const QString& folder, const QString& baseURL,
                                                    const QString& key) {
    if (auto status = PrivateFiles::createDirectory(folder); !status)
        return status;
    // The folder holds a key: an older one made with looser permissions is tightened.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Hidden and system entries are included because a broken link is listed only with
    // QDir::System, and it must go as well.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    // Done before anything is written, so that no file lands through a link somewhere outside the
    // folder. Removing a link leaves its target alone, and one that cannot be removed stops the
    // write before the key is stored.
    for (const QFileInfo& entry : entries)
        if (entry.isSymLink() && !QFile::remove(entry.filePath()))
            return {QStringLiteral("Couldn't remove the link %1.").arg(entry.filePath())};
    // auth.json comes last: in a new folder configuredBaseURL() finds nothing until it exists, so
    // a write cut short does not look configured.
    const std::pair<const char*, QByteArray> files[] = {{"settings.json", settingsJSON()},
                                                        {"models.json", modelsJSON(baseURL)},
                                                        {"auth.json", authJSON(key)}};
    for (const auto& [name, bytes] : files)
        if (auto status = PrivateFiles::writeAtomically(folder + QLatin1Char('/') + name, bytes);
            !status)
            return status;
    return {};
}
