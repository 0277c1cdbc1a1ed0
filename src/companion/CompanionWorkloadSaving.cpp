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
const QString companyWorkload = QStringLiteral("company_workload");
constexpr std::size_t prefetchLimit = 8;
} // namespace

void Companion::openModels(const QString& harness) {
    publish(Field::confirmingHarness, confirmingHarness_, std::nullopt);
    const QString mode = QStringLiteral("model:") + harness;
    if (extensionMode_ == mode) {
        publish(Field::extensionMode, extensionMode_, std::nullopt);
        return;
    }
    publish(Field::extensionMode, extensionMode_, mode);
    if (!isPreview_)
        services_.telemetry->count(QStringLiteral("models_opened"));
    publish(Field::searchText, searchText_, QString());
    publish(Field::modelPickerTab, modelPickerTab_, ModelPickerTab::workloads);
    publish(Field::expandedWorkload, expandedWorkload_, std::nullopt);
    if (pickerErrors_.count(harness))
        update(Field::pickerErrors, pickerErrors_, [&](auto& map) { map.erase(harness); });
    loadModels(harness, false);
    if (choosesWorkloads(harness))
        loadStrategies(harness, true);
}

std::optional<std::pair<StrategySet, bool>> Companion::workloadSet(const QString& harness) const {
    if (auto own = strategySets_.find(harness); own != strategySets_.end())
        return std::pair{own->second, true};
    if (!strategySets_.empty())
        return std::pair{strategySets_.begin()->second.unconfirmed(), false};
    return std::nullopt;
}

void Companion::prefetchWorkloadDetails(const StrategySet& set) {
    const std::vector<StrategyChoice> workloads = set.workloads();
    for (std::size_t i = 0; i < workloads.size() && i < prefetchLimit; ++i) {
        const StrategyChoice& choice = workloads[i];
        if (choice.kind != companyWorkload && !workloadDetails_.count(choice.id()))
            loadWorkloadDetail(choice, true);
    }
}

void Companion::loadWorkloadDetail(const StrategyChoice& choice, bool quiet) {
    if (isPreview_ || choice.kind == globalSettings)
        return;
    const QString id = choice.id();
    const QString reader = QStringLiteral("workload:") + id;
    if (gateway_->hasReader(reader))
        return;
    if (!quiet && workloadErrors_.count(id))
        update(Field::workloadErrors, workloadErrors_, [&](auto& map) { map.erase(id); });
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self, QString id, QStringList command, bool quiet,
                   std::shared_ptr<CLIWorker> worker,
                   std::optional<QString> account) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(command, worker, 55, quiet);
        CLIGateway::Reply ran = co_await run;
        if (!self)
            co_return;
        const bool dropped = ran.bytes && self->signedInUser() != account;
        if (ran.bytes && !dropped) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(*ran.bytes);
                self->update(Field::workloadDetails, self->workloadDetails_,
                             [&](auto& map) { map.insert_or_assign(id, detail); });
            } catch (...) {
                ran.error = std::current_exception();
            }
        }
        if (ran.error && !dropped && !(quiet && self->workloadDetails_.count(id))) {
            QString text =
                CLIGateway::isOutdated(ran.error)
                    ? QStringLiteral("Update the Pelm CLI to see workload settings here.")
                    : self->gateway_->note(ran.error);
            self->update(Field::workloadErrors, self->workloadErrors_,
                         [&](auto& map) { map.insert_or_assign(id, text); });
        }
        self->gateway_->endReader(QStringLiteral("workload:") + id, worker);
    };
    read(QPointer<Companion>(this), id, Command::workload(id, choice.kind == companyWorkload),
         quiet, worker, signedInUser());
}

void Companion::loadVivizavovoModels(const std::optional<QString>& capable) {
    const QString key = capable.value_or(QString());
    const QString reader = QStringLiteral("vivizavovo:") + key;
    if (isPreview_ || vivizavovoEfficient_.count(key) || gateway_->hasReader(reader))
        return;
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self, QString key,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(Command::vivizavovoModels(key), worker, 55);
        CLIGateway::Reply ran = co_await run;
        if (!self)
            co_return;
        if (ran.bytes) {
            try {
                auto options = CLIGateway::decodeReply<VivizavovoOptions>(*ran.bytes);
                if (!self->vivizavovoCapable_)
                    self->publish(Field::vivizavovoCapable, self->vivizavovoCapable_,
                                  std::optional(options.capable()));
                self->update(Field::vivizavovoEfficient, self->vivizavovoEfficient_,
                             [&](auto& map) { map.insert_or_assign(key, options.efficient()); });
                if (self->workloadErrors_.count(QStringLiteral("vivizavovo")))
                    self->update(Field::workloadErrors, self->workloadErrors_,
                                 [](auto& map) { map.erase(QStringLiteral("vivizavovo")); });
            } catch (...) {
                ran.error = std::current_exception();
            }
        }
        if (ran.error) {
            QString text =
                CLIGateway::isOutdated(ran.error)
                    ? QStringLiteral("Update the Pelm CLI to choose Vivizavovo models here.")
                    : self->gateway_->note(ran.error);
            self->update(Field::workloadErrors, self->workloadErrors_, [&](auto& map) {
                map.insert_or_assign(QStringLiteral("vivizavovo"), text);
            });
        }
        self->gateway_->endReader(QStringLiteral("vivizavovo:") + key, worker);
    };
    read(QPointer<Companion>(this), key, worker);
}

void Companion::loadBenchmarks() {
    const QString reader = QStringLiteral("benchmarks");
    if (isPreview_ || benchmarkOptions_ || gateway_->hasReader(reader))
        return;
    auto worker = gateway_->newReader(reader);
    auto read = [](QPointer<Companion> self,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(Command::workloadBenchmarks, worker, 55);
        CLIGateway::Reply ran = co_await run;
        if (!self)
            co_return;
        if (ran.bytes) {
            try {
                self->publish(Field::benchmarkOptions, self->benchmarkOptions_,
                              std::optional(CLIGateway::decodeReply<BenchmarkOptions>(*ran.bytes)));
            } catch (...) {
                ran.error = std::current_exception();
            }
        }
        if (ran.error) {
            QString text = CLIGateway::isOutdated(ran.error)
                               ? QStringLiteral("Update the Pelm CLI to choose benchmarks here.")
                               : self->gateway_->note(ran.error);
            self->update(Field::workloadErrors, self->workloadErrors_, [&](auto& map) {
                map.insert_or_assign(QStringLiteral("benchmarks"), text);
            });
        }
        self->gateway_->endReader(QStringLiteral("benchmarks"), worker);
    };
    read(QPointer<Companion>(this), worker);
}

void Companion::saveWorkload(const QString& harness, const WorkloadDraft& draft,
                             const std::optional<WorkloadDetail>& editing,
                             std::function<void()> saved) {
    if (isPreview_ || quitting_ || savingWorkload_)
        return;
    const QString errorKey = editing ? editing->id : QStringLiteral("new");
    publish(Field::savingWorkload, savingWorkload_, true);
    if (workloadErrors_.count(errorKey))
        update(Field::workloadErrors, workloadErrors_, [&](auto& map) { map.erase(errorKey); });
    auto worker = gateway_->newReader(QStringLiteral("workload-save"));
    QStringList command =
        editing ? Command::editWorkload(editing->id, draft) : Command::createWorkload(draft);
    auto save = [](QPointer<Companion> self, QString harness, QStringList command, bool created,
                   QString errorKey, std::function<void()> saved,
                   std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        auto run = self->gateway_->attempt(command, worker, 60);
        CLIGateway::Reply ran = co_await run;
        if (!self)
            co_return;
        if (ran.bytes) {
            try {
                WorkloadDetail detail = CLIGateway::decodeReply<WorkloadDetail>(*ran.bytes);
                self->update(Field::workloadDetails, self->workloadDetails_,
                             [&](auto& map) { map.insert_or_assign(detail.id, detail); });
                self->publish(Field::expandedWorkload, self->expandedWorkload_,
                              std::optional(detail.id));
                if (saved)
                    saved();
                if (self && created && detail.model) {
                    self->services_.telemetry->count(QStringLiteral("workload_created"));
                    self->setModel(harness, *detail.model);
                } else if (self) {
                    self->loadStrategies(harness, true);
                }
            } catch (...) {
                ran.error = std::current_exception();
            }
        }
        if (!self)
            co_return;
        if (ran.error) {
            QString text = CLIGateway::isOutdated(ran.error)
                               ? QStringLiteral("Update the Pelm CLI to save workloads here.")
                               : self->gateway_->note(ran.error);
            self->update(Field::workloadErrors, self->workloadErrors_,
                         [&](auto& map) { map.insert_or_assign(errorKey, text); });
        }
        self->publish(Field::savingWorkload, self->savingWorkload_, false);
        self->gateway_->endReader(QStringLiteral("workload-save"), worker);
    };
    save(QPointer<Companion>(this), harness, std::move(command), !editing, errorKey,
         std::move(saved), worker);
}

QString Companion::modelName(const Harness& harness) const {
    if (auto set = strategySets_.find(harness.harness); set != strategySets_.end())
        if (auto current = set->second.currentWorkload())
            return current->name;
    std::optional<std::vector<ModelChoice>> catalog;
    if (auto it = modelChoices_.find(harness.harness); it != modelChoices_.end())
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
    auto set = strategySets_.find(harness.harness);
    if (set == strategySets_.end() || set->second.applied.source == globalSettings)
        return std::nullopt;
    return set->second.currentName();
}
