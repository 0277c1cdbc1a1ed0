#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QDir>
#include <QPointer>

// The onboarding's preview model: the sample account in memory, clicks simulated, nothing run,
// watched, timed or stored.

Companion::Companion(PreviewTag, const PreviewFixture::Snapshot& snapshot,
                     CompanionServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    isPreview_ = true;
    if (services_.home.isEmpty())
        services_.home = QDir::homePath();
    if (!services_.environment)
        services_.environment = Environment{};
    // The starting values of a real model; the settings are read, never written.
    launchedAt_ = now();
    historyRange_ = HistoryRange::today();
    historyMetric_ = HistoryMetric::cost;
    modelPickerTab_ = ModelPickerTab::workloads;
    readSettings();
    makeGateway();
    aiSpendWorker_ = std::make_shared<CLIWorker>();
    backgroundRefresh_ = BackgroundRefreshFallback(RefreshSchedule::backgroundRefresh());
    makeRestartController();
    constructed_ = true;

    publish(Field::status, status_, snapshot.status);
    publish(Field::usage, usage_, snapshot.usage);
    publish(Field::harnesses, harnesses_, ClaudeDesktop::inject(snapshot.harnesses));
    publish(Field::harnessUsage, harnessUsage_, snapshot.harnessUsage);
    publish(Field::strategySets, strategySets_, snapshot.strategySets);
    publish(Field::modelChoices, modelChoices_, snapshot.modelChoices);
    publish(Field::aiSpend, aiSpend_, snapshot.aiSpend);
    publish(Field::rangeUsage, rangeUsage_, snapshot.rangeUsage);
    publish(Field::historyRange, historyRange_, HistoryRange::week());
}

void Companion::previewToggle(const QString& harness) {
    if (pendingHarnessChanges_.count(harness))
        return;
    auto it = std::find_if(harnesses_.begin(), harnesses_.end(),
                           [&](const Harness& h) { return h.harness == harness; });
    if (it == harnesses_.end())
        return;
    const bool target = !it->connected;
    update(Field::pendingHarnessChanges, pendingHarnessChanges_,
           [&](auto& map) { map.insert_or_assign(harness, target); });
    publish(Field::extensionMode, extensionMode_, std::nullopt);
    publish(Field::activeHover, activeHover_, std::nullopt);
    QPointer<Companion> self(this);
    services_.scheduler->after(std::chrono::milliseconds(900), [self, harness] {
        if (!self)
            return;
        std::vector<Harness> list = self->harnesses_;
        for (Harness& h : list)
            if (h.harness == harness)
                h = h.with(std::nullopt, !h.connected);
        self->publish(Field::harnesses, self->harnesses_, std::move(list));
        self->update(Field::pendingHarnessChanges, self->pendingHarnessChanges_,
                     [&](auto& map) { map.erase(harness); });
    });
}

void Companion::loadPreviewRange(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (key == 1 || rangeUsage_.count(key))
        return;
    HistoryRange::Bounds bounds = range.bounds(now(), calendar());
    QByteArray text =
        PreviewFixture::rangeUsage(range.days(now(), calendar()), calendar().dayOf(bounds.last));
    try {
        Usage decoded = CLIGateway::decodeReply<Usage>(text);
        update(Field::rangeUsage, rangeUsage_,
               [&](auto& map) { map.insert_or_assign(key, decoded); });
    } catch (...) {
        update(Field::rangeUsage, rangeUsage_, [&](auto& map) { map.erase(key); });
    }
    histories_.clear();
    grouped_.clear();
}
