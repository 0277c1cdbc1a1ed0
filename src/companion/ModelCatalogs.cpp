/*
 * Loads model catalogs through the CLI, one reader per harness, and keeps them with their load
 * times and picker errors. Pickers come in through loadModels(), the background through
 * prefetchModelCatalogs(), and both end in fetchModels(), where loading_ keeps a harness from
 * being read twice at once. After its wait that coroutine checks that the object still lives
 * before it touches a member.
 */
#include "companion/ModelCatalogs.h"

#include "cli/CLIError.h"
#include "cli/CLIGate.h"
#include "cli/Command.h"
#include "cli/ModelCatalog.h"
#include "cli/Wire.h"
#include "platform/Clock.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

ModelCatalogs::ModelCatalogs(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.slowData)
        services_.slowData = [] {
            return RefreshSchedule::slowData();
        };
    if (!services_.clock)
        services_.clock = &Clock::system();
    if (!services_.gate)
        services_.gate = &CLIGate::shared();
    if (!services_.note)
        services_.note = &CLIError::describe;
}

void ModelCatalogs::setPickerError(const QString& harness, std::optional<QString> text) {
    // Clearing an error that isn't there emits no change.
    if (!text && !errors_.count(harness))
        return;
    if (text)
        errors_[harness] = *text;
    else
        errors_.erase(harness);
    emit changed(Field::pickerErrors);
}

void ModelCatalogs::preset(std::map<QString, std::vector<ModelChoice>> choices) {
    choices_ = std::move(choices);
    emit changed(Field::modelChoices);
}

void ModelCatalogs::loadModels(const QString& harness, bool force) {
    fetchModels(harness, force, false);
}

QCoro::Task<void> ModelCatalogs::fetchModels(QString h, bool force, bool quiet) {
    const double age = services_.clock->ageOf(lastLoad_, h);
    if (!services_.locate || (services_.quitting && services_.quitting()) || loading_.count(h))
        co_return;
    // Both are needed to skip the load: clear() empties choices_ but leaves lastLoad_, so a recent
    // time alone doesn't prove there is a catalog.
    if (!force && choices_.count(h) && age <= services_.slowData())
        co_return;
    const std::vector<Harness> rows = harnesses_;
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Harness& r) { return r.harness == h; });
    if (row == rows.end() || !row->connected)
        co_return;

    loading_.insert(h);
    emit changed(Field::loadingModels);
    QPointer<ModelCatalogs> self(this);
    HarnessRunner::Settings settings;
    settings.locate = services_.locate;
    settings.timeout = services_.timeout;
    // Only a quiet load gets the gate, so a picker's load isn't held behind background ones.
    settings.gate = quiet ? services_.gate : nullptr;
    settings.succeeded = [self](const QStringList& arguments) {
        if (self && self->services_.cliSucceeded)
            self->services_.cliSucceeded(arguments);
    };
    auto reader = HarnessRunner::make(std::move(settings));
    const QString key = QStringLiteral("model:") + h;
    readers_[key] = reader;
    // Noted before the wait, so that a reply for an account since replaced is dropped; that drop
    // sets no error.
    const std::optional<QString> account = services_.account ? services_.account() : std::nullopt;

    std::exception_ptr failure;
    std::optional<QByteArray> reply;
    try {
        auto run = reader->run(Command::models(h), {});
        reply = co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const bool sameAccount = (services_.account ? services_.account() : std::nullopt) == account;
    if (reply && sameAccount) {
        try {
            const auto catalog = Wire::decode<ModelCatalog>(reply->toStdString());
            choices_[h] = catalog.models;
            lastLoad_[h] = services_.clock->monotonic();
            emit changed(Field::modelChoices);
            if (!quiet)
                setPickerError(h, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A quiet load that fails keeps silent while an earlier catalog can still be shown; with none,
    // its error does reach the picker.
    if (failure && !(quiet && choices_.count(h)))
        setPickerError(h, services_.note(failure));
    loading_.erase(h);
    emit changed(Field::loadingModels);
    if (readers_[key] == reader)
        readers_.erase(key);
}

void ModelCatalogs::prefetchModelCatalogs() {
    if (!services_.locate || prefetching_ || (services_.quitting && services_.quitting()) ||
        (services_.signedIn && !services_.signedIn()))
        return;
    std::vector<QString> ids;
    for (const Harness& row : harnesses_) {
        if (!row.connected || !row.supportsModel() || choices_.count(row.harness))
            continue;
        if (services_.clock->ageOf(lastPrefetch_, row.harness) <= services_.slowData())
            continue;
        ids.push_back(row.harness);
    }
    if (ids.empty())
        return;
    prefetching_ = true;
    prefetch(std::move(ids));
}

QCoro::Task<void> ModelCatalogs::prefetch(std::vector<QString> ids) {
    QPointer<ModelCatalogs> self(this);
    for (const QString& id : ids) {
        if (!self)
            co_return;
        if (services_.quitting && services_.quitting())
            break;
        // A picker may have loaded this one while the loop waited for an earlier harness.
        if (choices_.count(id))
            continue;
        // Stamped before the load, so a failed prefetch isn't tried again until the slow-data
        // interval has passed; a picker's load doesn't look at this time.
        lastPrefetch_[id] = services_.clock->monotonic();
        auto fetching = fetchModels(id, false, true);
        co_await fetching;
    }
    // Reached after a quit as well as after the last id; until then prefetchModelCatalogs() starts
    // nothing.
    if (self)
        prefetching_ = false;
}

void ModelCatalogs::cancel() {
    for (const auto& [key, reader] : readers_)
        reader->cancel();
}

void ModelCatalogs::clear() {
    choices_.clear();
    // Without this, the next account would wait out the interval of the last one's prefetches.
    lastPrefetch_.clear();
    emit changed(Field::modelChoices);
}
