/*
 * Reads the workload list of a harness, stores it and starts quiet reads of the first workloads'
 * details. A failed read or decode leaves the stored list in place and files an error text beside
 * it. The read is keyed by harness, so different harnesses are read independently.
 */
#include "cli/Command.h"
#include "companion/Companion.h"
#include "companion/KeyedRead.h"

// The workload choices of one harness, read quietly in the background or for the open picker.

void Companion::loadStrategies(const QString& harness, bool quiet) {
    if (!gateway_->canRun() || !choosesWorkloads(harness))
        return;
    // Another account's or an older revision's list is dropped; its failure is still shown.
    ReadRun run{
        .arguments = Command::workloads(harness), .background = quiet, .sameRevision = true};
    strategyReads_->start(
        this, harness, std::move(run), [this, harness, quiet](const ReadReply& reply) {
            const bool dropped = reply.bytes() && !reply.current;
            if (dropped)
                return;
            std::exception_ptr error = reply.error();
            if (reply.bytes()) {
                try {
                    StrategySet set = CLIGateway::decodeReply<StrategySet>(*reply.bytes());
                    workloads_->changeStrategySets(
                        [&](auto& map) { map.insert_or_assign(harness, set); });
                    // The old error goes only after a list was decoded and stored, so it stays
                    // visible while a new read is under way.
                    if (workloads_->workloadListErrors().count(harness))
                        workloads_->changeWorkloadListErrors(
                            [&](auto& map) { map.erase(harness); });
                    prefetchWorkloadDetails(set);
                } catch (...) {
                    // A list that can't be decoded joins the failed reads below and gets the same
                    // texts.
                    error = std::current_exception();
                }
            }
            if (!error)
                return;
            QString text =
                CLIGateway::isOutdated(error)
                    ? QStringLiteral("Update the Pelm CLI to choose a coding workload here.")
                    : gateway_->note(error);
            workloads_->changeWorkloadListErrors(
                [&](auto& map) { map.insert_or_assign(harness, text); });
            // A quiet failure is kept with the list only; the picker shows an error of its own
            // just for a read that was not quiet.
            if (!quiet)
                modelCatalogs_->setPickerError(harness, text);
        });
}
