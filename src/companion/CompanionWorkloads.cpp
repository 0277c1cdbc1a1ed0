#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"

#include <QPointer>

// The workload choices of one harness, read quietly in the background or for the open picker.

void Companion::loadStrategies(const QString& harness, bool quiet) {
    if (!gateway_->canRun() || !choosesWorkloads(harness) ||
        workloads_->loadingStrategies().count(harness))
        return;
    workloads_->changeLoadingStrategies([&](auto& set) { set.insert(harness); });
    workloads_->lastStrategies()[harness] = now();
    auto worker = gateway_->newReader(QStringLiteral("strategy:") + harness);
    strategiesRead(harness, quiet, harnessActions_->revision(), worker, signedInUser());
}

QCoro::Task<void> Companion::strategiesRead(QString harness, bool quiet, int revision,
                                            std::shared_ptr<CLIWorker> worker,
                                            std::optional<QString> account) {
    QPointer<Companion> self(this);
    auto reading = gateway_->attempt(Command::workloads(harness), worker, 55, quiet);
    ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    std::exception_ptr error = reply.error();
    if (!self)
        co_return;

    bool dropped = bytes && (harnessActions_->revision() != revision || signedInUser() != account);
    if (bytes && !dropped) {
        try {
            StrategySet set = CLIGateway::decodeReply<StrategySet>(*bytes);
            workloads_->changeStrategySets([&](auto& map) { map.insert_or_assign(harness, set); });
            if (workloads_->workloadListErrors().count(harness))
                workloads_->changeWorkloadListErrors([&](auto& map) { map.erase(harness); });
            prefetchWorkloadDetails(set);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error && !dropped) {
        QString text = CLIGateway::isOutdated(error)
                           ? QStringLiteral("Update the Pelm CLI to choose a coding workload here.")
                           : gateway_->note(error);
        workloads_->changeWorkloadListErrors(
            [&](auto& map) { map.insert_or_assign(harness, text); });
        if (!quiet)
            modelCatalogs_->setPickerError(harness, text);
    }
    workloads_->changeLoadingStrategies([&](auto& set) { set.erase(harness); });
    gateway_->endReader(QStringLiteral("strategy:") + harness, worker);
}
