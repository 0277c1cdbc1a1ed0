#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"

#include <QPointer>

// The workload choices of one harness, read quietly in the background or for the open picker.

namespace {
std::optional<QString> userOf(const std::optional<AccountStatus>& status) {
    return status && status->user ? status->user->id : std::nullopt;
}
bool isOutdated(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        return e.kind() == CLIError::Kind::outdated;
    } catch (...) {
        return false;
    }
}
} // namespace

void Companion::loadStrategies(const QString& harness, bool quiet) {
    if (isPreview_ || !choosesWorkloads(harness) || loadingStrategies_.count(harness))
        return;
    update(Field::loadingStrategies, loadingStrategies_, [&](auto& set) { set.insert(harness); });
    lastStrategies_[harness] = now();
    auto worker = newReader(QStringLiteral("strategy:") + harness);
    strategiesRead(harness, quiet, revision_, worker, userOf(status_));
}

QCoro::Task<void> Companion::strategiesRead(QString harness, bool quiet, int revision,
                                            std::shared_ptr<CLIWorker> worker,
                                            std::optional<QString> account) {
    QPointer<Companion> self(this);
    std::optional<QByteArray> bytes;
    std::exception_ptr error;
    try {
        auto read = run(Command::workloads(harness), worker, 55, false, {}, quiet);
        bytes = co_await read;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;

    bool dropped = bytes && (revision_ != revision || userOf(status_) != account);
    if (bytes && !dropped) {
        try {
            StrategySet set = Wire::decode<StrategySet>(
                std::string_view(bytes->constData(), std::size_t(bytes->size())));
            update(Field::strategySets, strategySets_,
                   [&](auto& map) { map.insert_or_assign(harness, set); });
            if (workloadListErrors_.count(harness))
                update(Field::workloadListErrors, workloadListErrors_,
                       [&](auto& map) { map.erase(harness); });
            prefetchWorkloadDetails(set);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error && !dropped) {
        QString text = isOutdated(error)
                           ? QStringLiteral("Update the Pelm CLI to choose a coding workload here.")
                           : note(error);
        update(Field::workloadListErrors, workloadListErrors_,
               [&](auto& map) { map.insert_or_assign(harness, text); });
        if (!quiet)
            update(Field::pickerErrors, pickerErrors_,
                   [&](auto& map) { map.insert_or_assign(harness, text); });
    }
    update(Field::loadingStrategies, loadingStrategies_, [&](auto& set) { set.erase(harness); });
    endReader(QStringLiteral("strategy:") + harness, worker);
}
