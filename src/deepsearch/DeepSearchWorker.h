#pragma once

#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearchJob.h"
#include "platform/ChildProcess.h"
#include "platform/Scheduler.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Json;
class SerialQueue;

// Drives one agent engine process in RPC mode for a queue of questions. Everything but `wanted`
// lives on the serial queue "com.pelm.corvane.deep-search"; the public operations hop onto it.
class DeepSearchWorker : public std::enable_shared_from_this<DeepSearchWorker> {
public:
    using Job = std::shared_ptr<DeepSearchJob>;

    DeepSearchWorker(AgentDeepSearch::Runtime runtime, AgentDeepSearch::Options options);
    ~DeepSearchWorker();

    // "com.pelm.corvane.deep-search", where every worker keeps its state.
    static SerialQueue& queue();

    void submit(Job job);
    void cancel(Job job);
    void prepare();
    void shutDown();

private:
    using Process = std::shared_ptr<ChildProcess>;

    // On the queue.
    void onQueue(std::function<void(DeepSearchWorker&)> work);
    bool running();
    bool launch();
    void begin();
    void prompt(bool withHistory);
    void write(const Json& message);
    void stop(DeepSearchJob& job);
    void received(std::uint64_t generation, const QByteArray& line);
    void handle(const Json& event);
    void toolCall(const Json& call);
    // reason: what an engine that ended before its protocol said of why (may be empty).
    void exited(std::uint64_t generation, const ChildProcess::Result& result,
                const QString& reason);
    void ended(DeepSearchJob& job);
    void settle();
    void rest();
    void terminate();
    void fail(DeepSearchJob& job, const QString& sentence);
    // The sentence for a question the engine refused.
    static QString engineRefused();
    // The question answered by the keyword engine, noting why the agent engine could not.
    void keywords(DeepSearchJob& job, const QString& note);
    void send(DeepSearchJob& job, DeepSearchEvent event);
    void deadline(const Job& job, bool answering);
    bool isWanted(const Job& job);

    AgentDeepSearch::Runtime runtime_;
    AgentDeepSearch::Options options_;
    SerialQueue& queue_;

    Process process_;
    std::uint64_t generation_ = 0; // which launch process_ is; lines and exits of others are old
    std::uint64_t launches_ = 0;
    bool inputOpen_ = false;
    bool heard_ = false;   // the running engine has said a line of its protocol
    bool missing_ = false; // the last start found no engine to run
    bool unset_ = false;   // ... or the set-up did not succeed
    bool busy_ = false;
    // The conversation the engine's session holds: empty after a start, none when unknown.
    std::optional<std::vector<DeepSearchTurn>> held_ = std::vector<DeepSearchTurn>{};
    Job current_;
    Job waiting_;
    int activity_ = 0;
    int startedWith_ = 0;

    std::mutex wantedLock_;
    Job wanted_; // the job the caller wants answered now; written from the caller's thread
};
