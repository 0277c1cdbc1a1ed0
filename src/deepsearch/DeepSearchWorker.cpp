#include "deepsearch/DeepSearchWorker.h"

#include "deepsearch/DeepSearch.h"
#include "deepsearch/DeepSearchPrompt.h"
#include "deepsearch/DeepSearchSteps.h"
#include "deepsearch/LocalDeepSearch.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PrivateTemporaryFolder.h"
#include "platform/SerialQueue.h"

#include <QFileInfo>

namespace {

QString text(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? value->toQString() : QString();
}

// The stderr an engine may say before it ends, enough for its launcher's one line.
constexpr qsizetype reasonCap = 4096;

// Why an engine ended without a word of its protocol, as the short line its launcher says (a
// runtime that is missing or too old); a longer tale (a crash's trace) gives none.
QString startFailure(const ChildProcess::Result& result, const QByteArray& errors) {
    if (!result.launched)
        return {};
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    if (lines.size() != 1 || lines.front().size() > 240)
        return {};
    return QString::fromUtf8(lines.front()).trimmed();
}

} // namespace

DeepSearchWorker::DeepSearchWorker(AgentDeepSearch::Runtime runtime,
                                   AgentDeepSearch::Options options)
    : runtime_(std::move(runtime)), options_(std::move(options)), queue_(queue()) {}

SerialQueue& DeepSearchWorker::queue() {
    return SerialQueue::named(QStringLiteral("deep-search"));
}

DeepSearchWorker::~DeepSearchWorker() {
    // No queued job can run any more; the engine must not outlive its worker.
    if (process_)
        process_->cancel();
}

void DeepSearchWorker::onQueue(std::function<void(DeepSearchWorker&)> work) {
    std::weak_ptr<DeepSearchWorker> weak = weak_from_this();
    queue_.post([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

bool DeepSearchWorker::isWanted(const Job& job) {
    std::lock_guard lock(wantedLock_);
    return wanted_ == job;
}

void DeepSearchWorker::submit(Job job) {
    {
        std::lock_guard lock(wantedLock_);
        wanted_ = job;
    }
    onQueue([job](DeepSearchWorker& w) {
        if (w.current_ && !w.current_->finished)
            w.stop(*w.current_);
        if (w.waiting_)
            w.waiting_->finished = true; // replaced: dropped without an event
        w.waiting_ = job;
        w.deadline(job, false);
        if (!w.busy_)
            w.begin();
    });
}

void DeepSearchWorker::cancel(Job job) {
    {
        std::lock_guard lock(wantedLock_);
        if (wanted_ == job)
            wanted_.reset();
    }
    onQueue([job](DeepSearchWorker& w) {
        if (w.waiting_ == job) {
            w.waiting_.reset();
            job->finished = true;
        } else if (w.current_ == job && !job->finished) {
            w.stop(*job);
        }
    });
}

void DeepSearchWorker::prepare() {
    onQueue([](DeepSearchWorker& w) {
        // A busy engine is warm already; restarting it would orphan the turn it is answering.
        if (!w.busy_)
            w.running();
        w.rest();
    });
}

void DeepSearchWorker::shutDown() {
    {
        std::lock_guard lock(wantedLock_);
        wanted_.reset();
    }
    onQueue([](DeepSearchWorker& w) {
        if (w.current_ && !w.current_->finished)
            w.stop(*w.current_);
        if (w.waiting_) {
            w.waiting_->finished = true;
            w.waiting_.reset();
        }
        w.terminate();
    });
}

bool DeepSearchWorker::running() {
    missing_ = false;
    unset_ = !options_.setUp();
    if (unset_) {
        terminate();
        return false;
    }
    if (process_) {
        if (inputOpen_ && startedWith_ == options_.configuration())
            return true;
        // Closing after its idle time, or started under an older configuration: replaced, and
        // its exit is ignored from now on.
        process_->cancel();
        process_.reset();
        inputOpen_ = false;
    }
    const QFileInfo engine(runtime_.executable);
    missing_ = !engine.isFile() || !engine.isExecutable();
    if (missing_)
        return false;
    startedWith_ = options_.configuration();
    return launch();
}

bool DeepSearchWorker::launch() {
    // The engine writes a session file into its working folder on every new session even when
    // told to keep none; the questions and session excerpts in it stay in a folder of this user
    // alone, removed when the engine ends.
    auto folder = std::make_shared<PrivateTemporaryFolder>(QStringLiteral("corvane-deep-search"));
    if (!folder->isValid())
        return false;
    ChildProcess::Spec spec;
    spec.program = runtime_.executable;
    spec.arguments = AgentDeepSearch::rpcArguments(runtime_);
    spec.environmentChanges[QStringLiteral("CORVANE_SESSION_TOOL")] = options_.sessionTool;
    spec.environmentChanges[QStringLiteral("CORVANE_CONNECTORS_BRIDGE")] = runtime_.connectors;
    spec.environmentChanges[QStringLiteral("PI_CODING_AGENT_DIR")] = runtime_.settings;
    spec.workingDirectory = folder->path();
    spec.input = ChildProcess::Input::Pipe;
    spec.keepOutput = false; // a long-lived peer: its lines are handled as they come
    // Only what it says first is kept: the reason it could not start.
    auto errors = std::make_shared<QByteArray>();
    spec.onStderr = [errors](const QByteArray& chunk) {
        errors->append(chunk.left(reasonCap - errors->size()));
    };
    std::weak_ptr<DeepSearchWorker> weak = weak_from_this();
    const std::uint64_t generation = ++launches_;
    spec.onStdoutLine = [weak, generation](const QByteArray& line) {
        if (auto self = weak.lock())
            self->onQueue(
                [generation, line](DeepSearchWorker& w) { w.received(generation, line); });
    };
    auto child = std::make_shared<ChildProcess>(std::move(spec));
    Blocking::post([weak, child, generation, folder, errors] {
        ChildProcess::Result result = child->run();
        // onStderr ran on this thread, so the bytes are all here.
        const QString reason = startFailure(result, *errors);
        // Every line was handed to the queue before this, so the exit is handled after them.
        if (auto self = weak.lock())
            self->onQueue([generation, result, reason](DeepSearchWorker& w) {
                w.exited(generation, result, reason);
            });
    });
    process_ = child;
    generation_ = generation;
    heard_ = false;
    inputOpen_ = true;
    busy_ = false;
    held_ = std::vector<DeepSearchTurn>{};
    return true;
}

void DeepSearchWorker::begin() {
    Job job = waiting_;
    if (!job || job->finished || !isWanted(job)) {
        waiting_.reset();
        return;
    }
    if (!running()) {
        waiting_.reset();
        if (missing_)
            keywords(*job, LocalDeepSearch::couldNotRun(LocalDeepSearch::engineMissing));
        else
            fail(*job, DeepSearchSteps::sentence(AgentDeepSearch::couldNotStart,
                                                 unset_ ? options_.setUpStep()
                                                        : DeepSearchSteps::askOrReopen));
        return;
    }
    if (held_ && *held_ == job->history) {
        prompt(false);
    } else if (held_ && held_->empty()) {
        prompt(true);
    } else {
        held_.reset();
        write(Json::object({{"id", "new"}, {"type", "new_session"}}));
    }
}

void DeepSearchWorker::prompt(bool withHistory) {
    Job job = waiting_;
    waiting_.reset();
    const QString message = DeepSearchPrompt::message(job->question, job->history, *job->index,
                                                      withHistory, options_.clock->now());
    if (!isWanted(job)) {
        job->finished = true;
        return;
    }
    current_ = job;
    busy_ = true;
    held_.reset();
    write(Json::object({{"id", "prompt"}, {"type", "prompt"}, {"message", message}}));
    ++activity_;
    deadline(job, true);
}

void DeepSearchWorker::write(const Json& message) {
    if (!process_ || !inputOpen_)
        return;
    try {
        Json::WriteOptions options;
        options.sortKeys = false;
        process_->write(QByteArray::fromStdString(message.write(options)) + '\n');
    } catch (const JsonError&) {
    }
}

void DeepSearchWorker::stop(DeepSearchJob& job) {
    job.finished = true;
    held_.reset();
    if (busy_)
        write(Json::object({{"type", "abort"}}));
}

void DeepSearchWorker::received(std::uint64_t generation, const QByteArray& line) {
    if (!process_ || generation != generation_)
        return;
    try {
        const Json event = Json::parse(std::string_view(line.constData(), size_t(line.size())));
        if (event.isObject()) {
            heard_ = true;
            handle(event);
        }
    } catch (const JsonError&) {
        // Noise between events changes nothing.
    }
}

void DeepSearchWorker::handle(const Json& event) {
    const Json* typeValue = event.find("type");
    if (!typeValue || !typeValue->isString())
        return;
    const std::string& type = typeValue->toString();
    if (type == "response") {
        const Json* success = event.find("success");
        const bool succeeded = success && success->isBool() && success->toBool();
        const QString command = text(event, "command");
        if (command == QLatin1String("new_session")) {
            if (!waiting_ || busy_)
                return;
            if (succeeded) {
                prompt(true);
            } else {
                Job job = waiting_;
                waiting_.reset();
                fail(*job, engineRefused());
            }
        } else if (command == QLatin1String("prompt") && !succeeded) {
            busy_ = false;
            if (current_)
                fail(*current_, engineRefused());
            if (waiting_)
                begin();
            else
                rest();
        }
    } else if (type == "message_update") {
        if (!current_ || current_->finished)
            return;
        const Json* update = event.find("assistantMessageEvent");
        if (!update || !update->isObject())
            return;
        const QString kind = text(*update, "type");
        if (kind == QLatin1String("text_end")) {
            if (const Json* content = update->find("content"); content && content->isString())
                current_->said = content->toQString();
        } else if (kind == QLatin1String("toolcall_end")) {
            if (const Json* call = update->find("toolCall"); call && call->isObject())
                toolCall(*call);
        }
    } else if (type == "message_end") {
        const Json* message = event.find("message");
        if (!current_ || !message || !message->isObject() ||
            text(*message, "role") != QLatin1String("assistant"))
            return;
        current_->modelCallFailed = text(*message, "stopReason") == QLatin1String("error");
        // The engine words a refusal as the gateway's status and message.
        const QString error = text(*message, "errorMessage");
        current_->keyRefused =
            current_->modelCallFailed &&
            (error.startsWith(QLatin1String("401")) || error.startsWith(QLatin1String("403")));
        current_->modelError = current_->modelCallFailed ? error : QString();
    } else if (type == "agent_settled") {
        settle();
    }
}

void DeepSearchWorker::toolCall(const Json& call) {
    DeepSearchJob& job = *current_;
    const QString name = text(call, "name");
    const Json* given = call.find("arguments");
    const Json arguments = given && given->isObject() ? *given : Json::object();
    if (name == QLatin1String("report")) {
        DeepSearchPrompt::Report report =
            DeepSearchPrompt::report(arguments, job.question, *job.index);
        job.finished = true;
        std::vector<DeepSearchTurn> held = job.history;
        held.push_back(report.turn);
        held_ = std::move(held);
        send(job, DeepSearchEvent::answer(report.answer, std::move(report.results),
                                          DeepSearchPrompt::footnote(job.consulted)));
        return;
    }
    if (auto line = DeepSearchPrompt::progress(name, arguments, *job.index, job.consulted))
        send(job, DeepSearchEvent::status(*line));
}

void DeepSearchWorker::settle() {
    busy_ = false;
    if (current_ && !current_->finished)
        ended(*current_);
    current_.reset();
    if (waiting_)
        begin();
    else
        rest();
}

void DeepSearchWorker::exited(std::uint64_t generation, const ChildProcess::Result& result,
                              const QString& reason) {
    if (!process_ || generation != generation_)
        return;
    process_.reset();
    inputOpen_ = false;
    busy_ = false;
    held_.reset();
    // An engine that could not start, or ended without a word of its protocol (its runtime or
    // its files are not installed), leaves its questions to the keyword engine.
    const bool unstartable = !result.launched || !heard_;
    const QString note = LocalDeepSearch::couldNotRun(reason);
    if (current_ && !current_->finished) {
        if (unstartable)
            keywords(*current_, note);
        else
            ended(*current_);
    }
    current_.reset();
    if (waiting_ && unstartable) {
        Job job = waiting_;
        waiting_.reset();
        keywords(*job, note);
    } else if (waiting_) {
        begin();
    }
}

void DeepSearchWorker::ended(DeepSearchJob& job) {
    const QString said = job.said.trimmed();
    if (job.keyRefused && !job.renewed && current_.get() == &job && !waiting_ &&
        options_.refused()) {
        // A key revoked or expired stays refused: the question is asked once more under a new
        // one, which restarts the engine.
        job.renewed = true;
        job.keyRefused = job.modelCallFailed = false;
        job.said.clear();
        job.consulted.clear();
        waiting_ = current_;
        return;
    }
    if (job.keyRefused) {
        fail(job, AgentDeepSearch::keyWasRefused);
    } else if (job.modelCallFailed) {
        fail(job, DeepSearchSteps::sentence(AgentDeepSearch::couldNotReachModel,
                                            DeepSearchSteps::afterModelCall(job.modelError)));
    } else if (!said.isEmpty()) {
        job.finished = true;
        std::vector<DeepSearchTurn> held = job.history;
        held.push_back({job.question, said, {}});
        held_ = std::move(held);
        send(job, DeepSearchEvent::answer(said, {}, DeepSearchPrompt::footnote(job.consulted)));
    } else {
        fail(job,
             DeepSearchSteps::sentence(AgentDeepSearch::stoppedEarly, DeepSearchSteps::askAgain));
    }
}

void DeepSearchWorker::keywords(DeepSearchJob& job, const QString& note) {
    if (job.finished)
        return;
    job.finished = true;
    LocalDeepSearch(note).search(job.question, job.history, *job.index, job.onEvent);
}

void DeepSearchWorker::rest() {
    const int stamp = ++activity_;
    std::weak_ptr<DeepSearchWorker> weak = weak_from_this();
    options_.scheduler->after(options_.idle, [weak, stamp] {
        if (auto self = weak.lock())
            self->onQueue([stamp](DeepSearchWorker& w) {
                if (w.activity_ != stamp || w.busy_ || w.waiting_ || !w.process_ || !w.inputOpen_)
                    return;
                // The engine exits at the end of its input; the exit is handled as any other.
                w.process_->closeInput();
                w.inputOpen_ = false;
            });
    });
}

void DeepSearchWorker::deadline(const Job& job, bool answering) {
    // Each job has its own deadline, so neither a warm-up nor a wait for a new session or for an
    // ignored abort can take it away.
    std::weak_ptr<DeepSearchWorker> weak = weak_from_this();
    options_.scheduler->after(options_.deadline, [weak, job, answering] {
        if (auto self = weak.lock())
            self->onQueue([job, answering](DeepSearchWorker& w) {
                if (job->finished || (answering ? w.current_ != job : w.waiting_ != job))
                    return;
                if (!answering)
                    w.waiting_.reset();
                w.fail(*job, DeepSearchSteps::sentence(AgentDeepSearch::tookTooLong,
                                                       DeepSearchSteps::askAgain));
                w.terminate();
            });
    });
}

void DeepSearchWorker::terminate() {
    // The exit handler clears the engine's state once the process has ended.
    if (process_)
        process_->cancel();
}

QString DeepSearchWorker::engineRefused() {
    return DeepSearchSteps::sentence(AgentDeepSearch::couldNotStart, DeepSearchSteps::askOrReopen);
}

void DeepSearchWorker::fail(DeepSearchJob& job, const QString& sentence) {
    if (job.finished)
        return;
    job.finished = true;
    send(job, DeepSearchEvent::failed(sentence));
}

void DeepSearchWorker::send(DeepSearchJob& job, DeepSearchEvent event) {
    DeepSearch::deliver(job.onEvent, std::move(event));
}
