#include "deepsearch/AgentDeepSearch.h"

#include "deepsearch/DeepSearchPrompt.h"
#include "deepsearch/DeepSearchWorker.h"
#include "deepsearch/EngineSetUp.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QFileInfo>

AgentDeepSearch::AgentDeepSearch(Runtime runtime)
    : AgentDeepSearch(std::move(runtime), Options{}) {}

AgentDeepSearch::AgentDeepSearch(Runtime runtime, Options options) {
    if (!options.setUp)
        options.setUp = [] {
            return setUp();
        };
    if (!options.configuration)
        options.configuration = [] {
            return configuration();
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

bool AgentDeepSearch::setUp(const QString& folder) {
    return EngineSetUp::shared().setUp(folder);
}

int AgentDeepSearch::configuration() {
    return EngineSetUp::shared().configuration();
}

std::optional<SessionSummaries::Runtime> AgentDeepSearch::summaryRuntime() {
    if (!isBundled() || !setUp())
        return std::nullopt;
    auto engine = runtime();
    if (!engine)
        return std::nullopt;
    return SessionSummaries::Runtime{engine->executable, engine->settings, summaryModel};
}
