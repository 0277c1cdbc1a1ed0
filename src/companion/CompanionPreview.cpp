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
    readSettings();
    makeSubModels();
    aiSpendWorker_ = std::make_shared<CLIWorker>();
    makeRestartController();
    constructed_ = true;

    publish(Field::status, status_, snapshot.status);
    publish(Field::usage, usage_.usage, snapshot.usage);
    harnessActions_->setHarnesses(ClaudeDesktop::inject(snapshot.harnesses));
    publish(Field::harnessUsage, usage_.harnessUsage, snapshot.harnessUsage);
    workloads_->setStrategySets(snapshot.strategySets);
    modelCatalogs_->preset(snapshot.modelChoices);
    publish(Field::aiSpend, spend_.aiSpend, snapshot.aiSpend);
    publish(Field::rangeUsage, usage_.rangeUsage, snapshot.rangeUsage);
    publish(Field::historyRange, historyRange_, HistoryRange::week());
}

void Companion::loadPreviewRange(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (key == 1 || usage_.rangeUsage.count(key))
        return;
    HistoryRange::Bounds bounds = range.bounds(now(), calendar());
    QByteArray text =
        PreviewFixture::rangeUsage(range.days(now(), calendar()), calendar().dayOf(bounds.last));
    try {
        Usage decoded = CLIGateway::decodeReply<Usage>(text);
        update(Field::rangeUsage, usage_.rangeUsage,
               [&](auto& map) { map.insert_or_assign(key, decoded); });
    } catch (...) {
        update(Field::rangeUsage, usage_.rangeUsage, [&](auto& map) { map.erase(key); });
    }
    histories_.clear();
    grouped_.clear();
}
