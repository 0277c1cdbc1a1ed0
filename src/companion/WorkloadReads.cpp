/*
 * Starts reads and one kind of save through the CLI gateway and stores what comes back in the
 * shared Workloads object. Lists are read under a harness key, and details and editor options
 * under a reader name, so a request that is already running is not started twice. Streamed
 * snapshot lines reach the same maps through apply(). A landed save raises a counter, and a detail
 * read that began at a lower count is discarded, so an old answer cannot replace what was just
 * saved. A landed list also starts quiet reads of some of its details.
 */
#include "companion/WorkloadReads.h"

#include "cli/BenchmarkOptions.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/ModelLabel.h"
#include "cli/VivizavovoOptions.h"
#include "companion/CompanionHooks.h"
#include "companion/CompanionServices.h"
#include "companion/HarnessActions.h"
#include "companion/KeyedRead.h"
#include "companion/LineDecode.h"
#include "companion/ModelCatalogs.h"
#include "companion/Workloads.h"
#include "usage/RefreshSchedule.h"
#include "usage/SnapshotLine.h"

#include <QPointer>

namespace {
// The kind or source that stands for no workload of its own: it gets no detail read, and
// routingName() gives nothing for it.
const QString globalSettings = QStringLiteral("global_settings");
// Counts positions in the list, not reads started: of 12 choices the first 8 are looked at, and if
// 3 of those already have details, at most 5 reads begin.
constexpr std::size_t prefetchLimit = 8;
} // namespace

WorkloadReads::WorkloadReads(const ReadScope& scope, Workloads& workloads, ModelCatalogs& catalogs,
                             HarnessActions& actions, CompanionTelemetry& telemetry,
                             const CompanionHooks& hooks)
    : scope_(scope), workloads_(workloads), catalogs_(catalogs), actions_(actions),
      telemetry_(telemetry), hooks_(hooks) {
    // A harness's workload list: its loading set and stamps are the workloads' own.
    KeyedRead<QString>::Book book;
    // The published loading set doubles as the record of what is running, so the two cannot
    // disagree. The pointer is kept in the book, so the Workloads object must outlive these reads.
    book.running = [list = &workloads_](const QString& harness) {
        return list->loadingStrategies().count(harness) > 0;
    };
    book.mark = [list = &workloads_](const std::vector<QString>& harnesses, bool loading) {
        list->changeLoadingStrategies([&](std::set<QString>& set) {
            for (const QString& h : harnesses)
                loading ? void(set.insert(h)) : void(set.erase(h));
        });
    };
    // The same map that apply() and storeStrategySet() stamp, so fresh() judges age the same way
    // whichever path brought the list.
    book.last = &workloads_.lastStrategies();
    strategyReads_ = std::make_unique<KeyedRead<QString>>(
        &scope_, [](const QString& harness) { return QStringLiteral("strategy:") + harness; },
        std::move(book));
    // Their reader is their key, and one running is enough.
    CLIGateway* gateway = scope_.gateway;
    KeyedRead<QString>::Book readers;
    readers.running = [gateway](const QString& reader) {
        return gateway->hasReader(reader);
    };
    // Nothing to mark: the gateway's own list of readers already answers whether one is running.
    readers.mark = [](const std::vector<QString>&, bool) {
    };
    optionReads_ = std::make_unique<KeyedRead<QString>>(
        &scope_, [](const QString& reader) { return reader; }, std::move(readers));
}

WorkloadReads::~WorkloadReads() = default;

bool WorkloadReads::choosesWorkloads(const QString& harness) {
    static const QStringList ids{QStringLiteral("claude-code"), QStringLiteral("codex"),
                                 QStringLiteral("opencode"), QStringLiteral("pi"),
                                 QStringLiteral("hermes")};
    return ids.contains(harness);
}

// Does nothing when the CLI cannot run or the harness does not choose workloads. A failed read
// leaves the earlier list in place and only adds an error text beside it.
void WorkloadReads::loadStrategies(const QString& harness, bool quiet) {
    CLIGateway* gateway = scope_.gateway;
    if (!gateway->canRun() || !choosesWorkloads(harness))
        return;
    // Another account's or an older revision's list is dropped; its failure is still shown.
    ReadRun run{
        .arguments = Command::workloads(harness), .background = quiet, .sameRevision = true};
    strategyReads_->start(
        this, harness, std::move(run), [this, gateway, harness, quiet](const ReadReply& reply) {
            const bool dropped = reply.bytes() && !reply.current;
            if (dropped)
                return;
            Workloads* workloads = &workloads_;
            std::exception_ptr error = reply.error();
            if (reply.bytes()) {
                try {
                    StrategySet set = CLIGateway::decodeReply<StrategySet>(*reply.bytes());
                    workloads->changeStrategySets(
                        [&](auto& map) { map.insert_or_assign(harness, set); });
                    // Looks before changing, so no change is requested when there is no error to
                    // clear.
                    if (workloads->workloadListErrors().count(harness))
                        workloads->changeWorkloadListErrors([&](auto& map) { map.erase(harness); });
                    // Comes after the list is stored, so the list is already in place when the
                    // detail reads begin.
                    prefetchWorkloadDetails(set);
                } catch (...) {
                    // A reply that does not decode takes the same path below as a run that failed.
                    error = std::current_exception();
                }
            }
            if (!error)
                return;
            QString text =
                CLIGateway::isOutdated(error)
                    ? QStringLiteral("Update the Pelm CLI to choose a coding workload here.")
                    : gateway->note(error);
            // Recorded for quiet reads too; the picker's error further down is kept for reads that
            // were not quiet.
            workloads->changeWorkloadListErrors(
                [&](auto& map) { map.insert_or_assign(harness, text); });
            if (!quiet)
                catalogs_.setPickerError(harness, text);
        });
}

// Needs a list as well as a recent stamp: a stamp alone, as after a list was removed, is not
// enough.
bool WorkloadReads::fresh(const QString& harness) const {
    const Workloads& workloads = workloads_;
    return workloads.strategySets().count(harness) &&
           scope_.ageOf(workloads.lastStrategies(), harness) <= RefreshSchedule::slowData();
}

// False for an empty vector, and harnesses that are not connected or do not choose workloads never
// make it true.
bool WorkloadReads::due(const std::vector<Harness>& shown) const {
    return std::any_of(shown.begin(), shown.end(), [this](const Harness& h) {
        return h.connected && choosesWorkloads(h.harness) && !fresh(h.harness);
    });
}

void WorkloadReads::loadDue(const std::vector<Harness>& shown) {
    // A list that is still fresh is read again as well, but then with quiet false; a stale or
    // absent one is read with quiet true.
    for (const Harness& h : shown)
        if (h.connected && choosesWorkloads(h.harness))
            loadStrategies(h.harness, !fresh(h.harness));
}

// Takes a line by its section name. A true result means something was stored; a line that stores
// only an error text still gives false.
bool WorkloadReads::apply(const SnapshotLine& line, bool cached, std::uint64_t began) {
    Workloads& workloads = workloads_;
    if (line.section == QLatin1String("workloads")) {
        if (!line.harness)
            return false;
        const QString h = *line.harness;
        auto outcome = decodeLine<StrategySet>(line);
        if (auto* set = outcome.get()) {
            workloads.changeStrategySets([&](auto& map) { map.insert_or_assign(h, *set); });
            workloads.changeWorkloadListErrors([&](auto& map) { map.erase(h); });
            // A cached line fills the list but leaves the stamp alone, so it does not pass for a
            // new read and put off the next one.
            if (!cached)
                workloads.lastStrategies()[h] = scope_.steady();
            return true;
        }
        // An undecodable line is reported only when it is live and the harness has no list yet;
        // otherwise what is shown stays without an error.
        if (cached || workloads.strategySets().count(h))
            return false;
        // The line's own error text wins over the general one.
        QString text = line.error.value_or(QStringLiteral("Workloads are unavailable."));
        workloads.changeWorkloadListErrors([&](auto& map) { map.insert_or_assign(h, text); });
        return false;
    }
    if (line.section == QLatin1String("workload")) {
        // Cached lines pass 0, and the first save is stamped 1, so a cached detail never replaces
        // one saved in this object's lifetime.
        if (!line.id || savedSince(*line.id, began))
            return false;
        auto outcome = decodeLine<WorkloadDetail>(line);
        if (auto* detail = outcome.get()) {
            // A detail that does not decode falls through to false, and no error is recorded for
            // it.
            workloads.changeWorkloadDetails(
                [&](auto& map) { map.insert_or_assign(*line.id, *detail); });
            return true;
        }
    }
    return false;
}

std::optional<std::pair<StrategySet, bool>>
WorkloadReads::workloadSet(const QString& harness) const {
    const auto& sets = workloads_.strategySets();
    if (auto own = sets.find(harness); own != sets.end())
        return std::pair{own->second, true};
    // Borrows the first set in the map's key order, not the latest one read, and marks it
    // unconfirmed because it belongs to another harness.
    if (!sets.empty())
        return std::pair{sets.begin()->second.unconfirmed(), false};
    return std::nullopt;
}

void WorkloadReads::prefetchWorkloadDetails(const StrategySet& set) {
    const std::vector<StrategyChoice> workloads = set.workloads();
    for (std::size_t i = 0; i < workloads.size() && i < prefetchLimit; ++i) {
        const StrategyChoice& choice = workloads[i];
        // Company choices and details already held use up a place within the limit without
        // starting a read.
        if (!choice.isCompany() && !workloads_.workloadDetails().count(choice.id()))
            loadWorkloadDetail(choice, true);
    }
}

// Strictly greater, because a read that begins after save 3 notes 3 and must be kept: with a stamp
// of 3, a read begun at 2 is outdated and one begun at 3 is not. An id never saved gives false.
bool WorkloadReads::savedSince(const QString& id, std::uint64_t began) const {
    auto saved = savedAt_.find(id);
    return saved != savedAt_.end() && saved->second > began;
}

QString WorkloadReads::readFailure(const std::exception_ptr& error, const QString& outdated) const {
    return CLIGateway::isOutdated(error) ? outdated : scope_.gateway->note(error);
}

// Unlike the options below, a detail already held does not stop the read, so calling this again
// refreshes it. It returns early when the CLI cannot run or the choice is the global settings.
void WorkloadReads::loadWorkloadDetail(const StrategyChoice& choice, bool quiet) {
    Workloads* workloads = &workloads_;
    if (!scope_.gateway->canRun() || choice.kind == globalSettings)
        return;
    const QString id = choice.id();
    // The prefix keeps details apart from the other readers that share optionReads_, such as
    // "benchmarks".
    const QString reader = QStringLiteral("workload:") + id;
    if (optionReads_->running(reader)) {
        // The running read may answer with what was there before a save: this one follows it.
        if (auto began = detailsBegan_.find(id);
            began != detailsBegan_.end() && savedSince(id, began->second))
            detailsAgain_.insert_or_assign(id, std::pair{choice, quiet});
        return;
    }
    // A quiet read leaves the old error standing until it succeeds or fails itself.
    if (!quiet && workloads->workloadErrors().count(id))
        workloads->changeWorkloadErrors([&](auto& map) { map.erase(id); });
    // Noted before the read starts and captured by value, so a save landing at any time during the
    // read shows up as a higher stamp.
    const std::uint64_t began = savesLanded_;
    detailsBegan_.insert_or_assign(id, began);
    ReadRun run{.arguments = Command::workload(id, choice.isCompany()), .background = quiet};
    optionReads_->start(
        this, reader, std::move(run),
        [this, workloads, id, quiet, began](const ReadReply& reply) {
            if (reply.bytes() && !reply.current)
                return; // another account's detail
            // Covers failures too: after a save, the older read's error says nothing about the
            // detail now held.
            if (savedSince(id, began))
                return;
            ValueOrError<WorkloadDetail> detail = reply.decode<WorkloadDetail>();
            if (detail.ok()) {
                const auto publish = [&] {
                    workloads->changeWorkloadDetails(
                        [&](auto& map) { map.insert_or_assign(id, detail.value()); });
                };
                // The card the detail fills grows with the panel's spring.
                if (hooks_.animate)
                    hooks_.animate(publish);
                else
                    publish();
            } else if (!(quiet && workloads->workloadDetails().count(id))) {
                // Reached when the read was not quiet, or when there is no detail to go on
                // showing; a failed quiet refresh of a held detail stays silent.
                const QString text = readFailure(
                    detail.error(),
                    QStringLiteral("Update the Pelm CLI to see workload settings here."));
                workloads->changeWorkloadErrors([&](auto& map) { map.insert_or_assign(id, text); });
            }
        },
        [this, id] {
            // The old count goes first, since the follow-up notes its own under the same id.
            // extract() takes the request out before it runs, so it is not repeated.
            detailsBegan_.erase(id);
            if (auto again = detailsAgain_.extract(id))
                loadWorkloadDetail(again.mapped().first, again.mapped().second);
        });
}

// Reads the efficient models for one capable model and keeps them under its key. A key already
// answered is not read again until Workloads::reset() empties the map.
void WorkloadReads::loadVivizavovoModels(const std::optional<QString>& capable) {
    Workloads* workloads = &workloads_;
    const QString key = capable.value_or(QString());
    const QString reader = QStringLiteral("vivizavovo:") + key;
    if (!scope_.gateway->canRun() || workloads->vivizavovoEfficient().count(key) ||
        optionReads_->running(reader))
        return;
    ReadRun run{.arguments = Command::vivizavovoModels(key)};
    optionReads_->start(
        this, reader, std::move(run), [this, workloads, key](const ReadReply& reply) {
            // One error entry serves all the capable models, so a success for one clears the error
            // left by another.
            const QString errorKey = QStringLiteral("vivizavovo");
            ValueOrError<VivizavovoOptions> options = reply.decode<VivizavovoOptions>();
            if (!options.ok()) {
                const QString text = readFailure(
                    options.error(),
                    QStringLiteral("Update the Pelm CLI to choose Vivizavovo models here."));
                workloads->changeWorkloadErrors(
                    [&](auto& map) { map.insert_or_assign(errorKey, text); });
                return;
            }
            // The first answer to land sets the capable list; later answers for other models leave
            // it as it is.
            if (!workloads->vivizavovoCapable())
                workloads->setVivizavovoCapable(std::optional(options.value().capable()));
            workloads->changeVivizavovoEfficient(
                [&](auto& map) { map.insert_or_assign(key, options.value().efficient()); });
            if (workloads->workloadErrors().count(errorKey))
                workloads->changeWorkloadErrors([&](auto& map) { map.erase(errorKey); });
        });
}

// A success is kept until the account's data is reset. A failure leaves the options unset, so the
// next call tries again.
void WorkloadReads::loadBenchmarks() {
    Workloads* workloads = &workloads_;
    const QString reader = QStringLiteral("benchmarks");
    if (!scope_.gateway->canRun() || workloads->benchmarkOptions() || optionReads_->running(reader))
        return;
    ReadRun run{.arguments = Command::workloadBenchmarks};
    optionReads_->start(this, reader, std::move(run), [this, workloads](const ReadReply& reply) {
        ValueOrError<BenchmarkOptions> options = reply.decode<BenchmarkOptions>();
        if (options.ok()) {
            workloads->setBenchmarkOptions(std::optional(options.value()));
            return;
        }
        const QString text = readFailure(
            options.error(), QStringLiteral("Update the Pelm CLI to choose benchmarks here."));
        workloads->changeWorkloadErrors(
            [&](auto& map) { map.insert_or_assign(QStringLiteral("benchmarks"), text); });
    });
}

// Runs one save at a time: savingWorkload is set before the command starts, and further calls
// return while it stands. The answer arrives later on the coroutine below, which clears the flag
// after success and failure alike.
void WorkloadReads::saveWorkload(const QString& harness, const WorkloadDraft& draft,
                                 const std::optional<WorkloadDetail>& editing,
                                 std::function<void()> saved) {
    CLIGateway* gateway = scope_.gateway;
    Workloads* workloads = &workloads_;
    if (!gateway->canRun() || scope_.quitting() || workloads->savingWorkload())
        return;
    // An edit reports under its workload's id and a creation under "new", so the two errors do not
    // mix.
    const QString errorKey = editing ? editing->id : QStringLiteral("new");
    workloads->setSavingWorkload(true);
    if (workloads->workloadErrors().count(errorKey))
        workloads->changeWorkloadErrors([&](auto& map) { map.erase(errorKey); });
    auto worker = gateway->newReader(QStringLiteral("workload-save"));
    QStringList command =
        editing ? Command::editWorkload(editing->id, draft) : Command::createWorkload(draft);
    // Captures nothing and takes everything as parameters: those are copied into the coroutine's
    // frame, while captures would die with this lambda when saveWorkload() returns, before the
    // command has answered.
    auto save = [](QPointer<WorkloadReads> self, QString harness, QStringList command, bool created,
                   QString errorKey, std::function<void()> saved,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        CLIGateway* gateway = self->scope_.gateway;
        Workloads* workloads = &self->workloads_;
        auto run = gateway->attempt(command, worker, 60);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        // This object may have gone during the wait, so nothing reached through it is touched
        // before this test.
        if (!self)
            co_return;
        if (ran.ok()) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(ran.value());
                // Stamped before the detail is published. With 4 saves landed this one becomes 5:
                // a read of this id begun at 4 is then discarded, and one begun from now on notes
                // 5 and counts.
                self->savedAt_.insert_or_assign(detail.id, ++self->savesLanded_);
                workloads->changeWorkloadDetails(
                    [&](auto& map) { map.insert_or_assign(detail.id, detail); });
                workloads->setExpandedWorkload(std::optional(detail.id));
                if (saved)
                    saved();
                // The callback may have destroyed this object, so it is tested again. A creation
                // with a model hands that model to the actions; an edit, or a creation without
                // one, rereads the harness's list instead.
                if (self && created && detail.model) {
                    self->telemetry_.count(QStringLiteral("workload_created"));
                    self->actions_.setModel(harness, *detail.model);
                } else if (self) {
                    self->loadStrategies(harness, true);
                }
            } catch (...) {
                // A reply that does not decode, or a throw from the steps after it, is shown as a
                // failed save.
                error = std::current_exception();
            }
        }
        if (!self)
            co_return;
        if (error) {
            QString text = CLIGateway::isOutdated(error)
                               ? QStringLiteral("Update the Pelm CLI to save workloads here.")
                               : gateway->note(error);
            workloads->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(errorKey, text); });
        }
        // Comes after the error is stored, so whoever sees saving end finds its result in place.
        workloads->setSavingWorkload(false);
        gateway->endReader(QStringLiteral("workload-save"), worker);
    };
    save(QPointer<WorkloadReads>(this), harness, std::move(command), !editing, errorKey,
         std::move(saved), worker);
}

// Prefers the current workload's name from the harness's own list, and otherwise the label made
// from its model and, where there is one, its catalog.
QString WorkloadReads::modelName(const Harness& harness) const {
    const auto& sets = workloads_.strategySets();
    if (auto set = sets.find(harness.harness); set != sets.end())
        if (auto current = set->second.currentWorkload())
            return current->name;
    std::optional<std::vector<ModelChoice>> catalog;
    const auto& choices = catalogs_.modelChoices();
    if (auto it = choices.find(harness.harness); it != choices.end())
        catalog = it->second;
    return ModelLabel::display(harness.model, catalog);
}

// Adds the raw model id when it says more than the name: the name "Fast" with the model "m-1"
// gives "Fast (m-1)", while a missing, empty or equal model gives the name alone.
QString WorkloadReads::modelHelp(const Harness& harness) const {
    const QString name = modelName(harness);
    if (!harness.model || harness.model->isEmpty() || *harness.model == name)
        return name;
    return name + QStringLiteral(" (") + *harness.model + QLatin1Char(')');
}

// Gives nothing when the harness's list has not been read or when the global settings are what is
// applied.
std::optional<QString> WorkloadReads::routingName(const Harness& harness) const {
    const auto& sets = workloads_.strategySets();
    auto set = sets.find(harness.harness);
    if (set == sets.end() || set->second.applied.source == globalSettings)
        return std::nullopt;
    return set->second.currentName();
}
