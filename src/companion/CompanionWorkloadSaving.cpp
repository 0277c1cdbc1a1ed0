#include "cli/BenchmarkOptions.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/ModelLabel.h"
#include "cli/VivizavovoOptions.h"
#include "cli/Wire.h"
#include "companion/Companion.h"

#include <QPointer>

// The model picker of one harness and its workload settings, the workload editor's option reads
// and its save, and the texts with which a harness row names what the harness uses.

namespace {
const QString globalSettings = QStringLiteral("global_settings");
constexpr std::size_t prefetchLimit = 8;
} // namespace

void Companion::openModels(const QString& harness) {
    harnessActions_->dismissConfirmation();
    const QString mode = QStringLiteral("model:") + harness;
    if (panel_->extensionMode() == mode) {
        panel_->setExtensionMode(std::nullopt);
        return;
    }
    panel_->setExtensionMode(mode);
    services_.telemetry->count(QStringLiteral("models_opened"));
    workloads_->setSearchText(QString());
    workloads_->setModelPickerTab(ModelPickerTab::workloads);
    workloads_->setExpandedWorkload(std::nullopt);
    if (modelCatalogs_->pickerErrors().count(harness))
        modelCatalogs_->setPickerError(harness, std::nullopt);
    modelCatalogs_->loadModels(harness, false);
    if (choosesWorkloads(harness))
        loadStrategies(harness, true);
}

std::optional<std::pair<StrategySet, bool>> Companion::workloadSet(const QString& harness) const {
    if (auto own = workloads_->strategySets().find(harness);
        own != workloads_->strategySets().end())
        return std::pair{own->second, true};
    if (!workloads_->strategySets().empty())
        return std::pair{workloads_->strategySets().begin()->second.unconfirmed(), false};
    return std::nullopt;
}

void Companion::prefetchWorkloadDetails(const StrategySet& set) {
    const std::vector<StrategyChoice> workloads = set.workloads();
    for (std::size_t i = 0; i < workloads.size() && i < prefetchLimit; ++i) {
        const StrategyChoice& choice = workloads[i];
        if (!choice.isCompany() && !workloads_->workloadDetails().count(choice.id()))
            loadWorkloadDetail(choice, true);
    }
}

void Companion::loadWorkloadDetail(const StrategyChoice& choice, bool quiet) {
    if (!gateway_->canRun() || choice.kind == globalSettings)
        return;
    const QString id = choice.id();
    const QString reader = QStringLiteral("workload:") + id;
    if (gateway_->hasReader(reader))
        return;
    if (!quiet && workloads_->workloadErrors().count(id))
        workloads_->changeWorkloadErrors([&](auto& map) { map.erase(id); });
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self, QString id, QStringList command, bool quiet,
                   std::shared_ptr<CLIWorker> worker,
                   std::optional<QString> account) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(command, worker, 55, quiet);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        if (!self)
            co_return;
        const bool dropped = ran.ok() && self->signedInUser() != account;
        if (ran.ok() && !dropped) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(ran.value());
                self->workloads_->changeWorkloadDetails(
                    [&](auto& map) { map.insert_or_assign(id, detail); });
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error && !dropped && !(quiet && self->workloads_->workloadDetails().count(id))) {
            QString text =
                CLIGateway::isOutdated(error)
                    ? QStringLiteral("Update the Pelm CLI to see workload settings here.")
                    : self->gateway_->note(error);
            self->workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(id, text); });
        }
        self->gateway_->endReader(QStringLiteral("workload:") + id, worker);
    };
    read(QPointer<Companion>(this), id, Command::workload(id, choice.isCompany()), quiet, worker,
         signedInUser());
}

void Companion::loadVivizavovoModels(const std::optional<QString>& capable) {
    const QString key = capable.value_or(QString());
    const QString reader = QStringLiteral("vivizavovo:") + key;
    if (!gateway_->canRun() || workloads_->vivizavovoEfficient().count(key) ||
        gateway_->hasReader(reader))
        return;
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self, QString key,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(Command::vivizavovoModels(key), worker, 55);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        if (!self)
            co_return;
        if (ran.ok()) {
            try {
                auto options = CLIGateway::decodeReply<VivizavovoOptions>(ran.value());
                if (!self->workloads_->vivizavovoCapable())
                    self->workloads_->setVivizavovoCapable(std::optional(options.capable()));
                self->workloads_->changeVivizavovoEfficient(
                    [&](auto& map) { map.insert_or_assign(key, options.efficient()); });
                if (self->workloads_->workloadErrors().count(QStringLiteral("vivizavovo")))
                    self->workloads_->changeWorkloadErrors(
                        [](auto& map) { map.erase(QStringLiteral("vivizavovo")); });
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            QString text =
                CLIGateway::isOutdated(error)
                    ? QStringLiteral("Update the Pelm CLI to choose Vivizavovo models here.")
                    : self->gateway_->note(error);
            self->workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(QStringLiteral("vivizavovo"), text); });
        }
        self->gateway_->endReader(QStringLiteral("vivizavovo:") + key, worker);
    };
    read(QPointer<Companion>(this), key, worker);
}

void Companion::loadBenchmarks() {
    const QString reader = QStringLiteral("benchmarks");
    if (!gateway_->canRun() || workloads_->benchmarkOptions() || gateway_->hasReader(reader))
        return;
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(Command::workloadBenchmarks, worker, 55);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        if (!self)
            co_return;
        if (ran.ok()) {
            try {
                self->workloads_->setBenchmarkOptions(
                    std::optional(CLIGateway::decodeReply<BenchmarkOptions>(ran.value())));
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            QString text = CLIGateway::isOutdated(error)
                               ? QStringLiteral("Update the Pelm CLI to choose benchmarks here.")
                               : self->gateway_->note(error);
            self->workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(QStringLiteral("benchmarks"), text); });
        }
        self->gateway_->endReader(QStringLiteral("benchmarks"), worker);
    };
    read(QPointer<Companion>(this), worker);
}

void Companion::saveWorkload(const QString& harness, const WorkloadDraft& draft,
                             const std::optional<WorkloadDetail>& editing,
                             std::function<void()> saved) {
    if (!gateway_->canRun() || quitting_ || workloads_->savingWorkload())
        return;
    const QString errorKey = editing ? editing->id : QStringLiteral("new");
    workloads_->setSavingWorkload(true);
    if (workloads_->workloadErrors().count(errorKey))
        workloads_->changeWorkloadErrors([&](auto& map) { map.erase(errorKey); });
    auto worker = gateway_->newReader(QStringLiteral("workload-save"));
    QStringList command =
        editing ? Command::editWorkload(editing->id, draft) : Command::createWorkload(draft);
    auto save = [](QPointer<Companion> self, QString harness, QStringList command, bool created,
                   QString errorKey, std::function<void()> saved,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(command, worker, 60);
        ValueOrError<QByteArray> ran = co_await run;
        std::exception_ptr error = ran.error();
        if (!self)
            co_return;
        if (ran.ok()) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(ran.value());
                self->workloads_->changeWorkloadDetails(
                    [&](auto& map) { map.insert_or_assign(detail.id, detail); });
                self->workloads_->setExpandedWorkload(std::optional(detail.id));
                if (saved)
                    saved();
                if (self && created && detail.model) {
                    self->services_.telemetry->count(QStringLiteral("workload_created"));
                    self->harnessActions_->setModel(harness, *detail.model);
                } else if (self) {
                    self->loadStrategies(harness, true);
                }
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (!self)
            co_return;
        if (error) {
            QString text = CLIGateway::isOutdated(error)
                               ? QStringLiteral("Update the Pelm CLI to save workloads here.")
                               : self->gateway_->note(error);
            self->workloads_->changeWorkloadErrors(
                [&](auto& map) { map.insert_or_assign(errorKey, text); });
        }
        self->workloads_->setSavingWorkload(false);
        self->gateway_->endReader(QStringLiteral("workload-save"), worker);
    };
    save(QPointer<Companion>(this), harness, std::move(command), !editing, errorKey,
         std::move(saved), worker);
}

QString Companion::modelName(const Harness& harness) const {
    if (auto set = workloads_->strategySets().find(harness.harness);
        set != workloads_->strategySets().end())
        if (auto current = set->second.currentWorkload())
            return current->name;
    std::optional<std::vector<ModelChoice>> catalog;
    if (auto it = modelCatalogs_->modelChoices().find(harness.harness);
        it != modelCatalogs_->modelChoices().end())
        catalog = it->second;
    return ModelLabel::display(harness.model, catalog);
}

QString Companion::modelHelp(const Harness& harness) const {
    const QString name = modelName(harness);
    if (!harness.model || harness.model->isEmpty() || *harness.model == name)
        return name;
    return name + QStringLiteral(" (") + *harness.model + QLatin1Char(')');
}

std::optional<QString> Companion::routingName(const Harness& harness) const {
    auto set = workloads_->strategySets().find(harness.harness);
    if (set == workloads_->strategySets().end() || set->second.applied.source == globalSettings)
        return std::nullopt;
    return set->second.currentName();
}
