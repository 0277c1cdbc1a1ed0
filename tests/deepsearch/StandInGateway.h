/*
 * Runs the gateway as a child process and takes its address from the JSON line it prints. The
 * constructor posts the blocking run, then waits for output or the child's end. The output
 * callback, the posted task and the object share State, guarded by its mutex.
 */
#pragma once

#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "platform/Json.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// The stand-in CLI's loopback model gateway, running for as long as the object lives.
class StandInGateway {
public:
    explicit StandInGateway(const QString& pelm) : state_(std::make_shared<State>()) {
        ChildProcess::Spec spec;
        spec.program = pelm;
        spec.arguments = {"--quiet", "--output", "json", "corvane", "gateway", "serve"};
        spec.keepOutput = false;
        spec.onStdoutLine = [state = state_](const QByteArray& line) {
            std::lock_guard lock(state->mutex);
            // A later line replaces this one, so the constructor parses the newest it finds on
            // waking.
            state->line = line;
            state->changed.notify_all();
        };
        child_ = std::make_shared<ChildProcess>(spec);
        Blocking::post([child = child_, state = state_] {
            child->run();
            std::lock_guard lock(state->mutex);
            state->ended = true;
            state->changed.notify_all();
        });
        std::unique_lock lock(state_->mutex);
        // The child's end also wakes this wait, so one that fails at once does not cost the full
        // 20 seconds.
        state_->changed.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return !state_->line.isEmpty() || state_->ended; });
        try {
            baseURL_ = QString::fromStdString(
                Json::parse(state_->line.toStdString()).find("base_url")->toString());
        } catch (...) {
        }
    }

    ~StandInGateway() {
        child_->cancel();
        std::unique_lock lock(state_->mutex);
        // No time limit here: destruction blocks until run() has returned after the cancel.
        state_->changed.wait(lock, [&] { return state_->ended; });
    }

    StandInGateway(const StandInGateway&) = delete;
    StandInGateway& operator=(const StandInGateway&) = delete;

    // "http://127.0.0.1:<port>/v1"; empty when it did not start.
    const QString& baseURL() const { return baseURL_; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        QByteArray line;
        bool ended = false;
    };
    std::shared_ptr<State> state_;
    std::shared_ptr<ChildProcess> child_;
    QString baseURL_;
};
