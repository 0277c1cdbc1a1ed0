/*
 * Holds one row per key source and takes typed keys through a form check, a check by the service
 * and saving. submit() marks the well-formed rows and passes copies of them to the coroutine
 * check(), which asks about them one after another and writes each result back to the live row.
 * Since the user can edit, or the model can vanish, while an answer is awaited, check() looks both
 * up again after each wait. The services and hooks are plain callbacks; live() supplies services
 * that use the key store and report telemetry.
 */
#include "search/SearchSetupModel.h"

#include "search/VistrelAPI.h"
#include "telemetry/Telemetry.h"

namespace {

void run(const std::function<void()>& hook) {
    if (hook)
        hook();
}

void report(VistrelSource source, const QString& action, TelemetryLevel level,
            const std::optional<QString>& reason = std::nullopt) {
    TelemetryFields fields{{QStringLiteral("source"), TelemetryValue(source.rawValue())},
                           {QStringLiteral("action"), TelemetryValue(action)}};
    if (reason)
        fields.emplace(QStringLiteral("reason"), TelemetryValue(*reason));
    Telemetry::event(QStringLiteral("vistrel_key"), fields, level);
}

// The parameters are taken by value because the coroutine's frame must own them across the
// suspension; `api` lives in that frame too until the answer is in.
QCoro::Task<std::optional<VistrelFailure>> checkLive(QString key, VistrelSource source) {
    const VistrelAPI api = VistrelAPI::live();
    auto checking = api.problem(key, source);
    const std::optional<VistrelFailure> failure = co_await checking;
    if (failure)
        report(source, QStringLiteral("refused"), TelemetryLevel::warn, failure->kind());
    co_return failure;
}

} // namespace

// Saving and removing report their outcome either way, success as info and failure as error, and
// return it so that the model can show a failure.
SearchSetupModel::Services SearchSetupModel::Services::live() {
    Services s;
    s.state = [](VistrelSource source) {
        return VistrelKeys::state(source);
    };
    s.problem = checkLive;
    s.save = [](const QString& key, VistrelSource source) {
        const bool saved = VistrelKeys::save(key, source);
        report(source, saved ? QStringLiteral("saved") : QStringLiteral("not_saved"),
               saved ? TelemetryLevel::info : TelemetryLevel::error);
        return saved;
    };
    s.remove = [](VistrelSource source) {
        const bool removed = VistrelKeys::remove(source);
        report(source, removed ? QStringLiteral("removed") : QStringLiteral("not_removed"),
               removed ? TelemetryLevel::info : TelemetryLevel::error);
        return removed;
    };
    return s;
}

QString SearchSetupModel::formMessage() {
    return QStringLiteral("That isn\u2019t a Vistrel key. They start with ") +
           VistrelSource::keyPrefix() + QStringLiteral(".");
}

SearchSetupModel::SearchSetupModel(bool enabling, Services services, QObject* parent)
    : QObject(parent), enabling_(enabling), services_(std::move(services)) {
    for (const VistrelSource::Case each : VistrelSource::allCases) {
        Row row{each};
        const auto state = services_.state(each);
        // Any state other than saved or rejected leaves both marks false.
        row.saved = state == VistrelKeys::State::saved;
        row.stopped = state == VistrelKeys::State::rejected;
        rows_.push_back(row);
    }
}

SearchSetupModel::~SearchSetupModel() = default;

SearchSetupModel::Row* SearchSetupModel::find(VistrelSource source) {
    for (Row& row : rows_)
        if (row.source == source)
            return &row;
    return nullptr;
}

const SearchSetupModel::Row* SearchSetupModel::row(VistrelSource source) const {
    return const_cast<SearchSetupModel*>(this)->find(source);
}

void SearchSetupModel::setContentHeight(double height) {
    contentHeight_ = height;
    emit contentHeightChanged();
}

bool SearchSetupModel::checking() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.checking; });
}

bool SearchSetupModel::hasInput() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return !r.key().isEmpty(); });
}

int SearchSetupModel::savedCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.saved; }));
}

QString SearchSetupModel::primaryTitle() const {
    if (enabling_)
        return QStringLiteral("Turn on Corvane Search");
    return hasInput() ? QStringLiteral("Save") : QStringLiteral("Done");
}

void SearchSetupModel::edit(VistrelSource source, const QString& text) {
    Row* row = find(source);
    // Unchanged text returns early, so a repeated value neither clears the row's message nor emits
    // a signal.
    if (!row || row->text == text)
        return;
    // A check under way for the row finishes; its result is dropped since the text changed.
    row->text = text;
    row->problem.reset();
    emit rowsChanged();
}

void SearchSetupModel::remove(VistrelSource source) {
    Row* row = find(source);
    if (!row || (!row->saved && !row->stopped))
        return;
    // The row's marks change only after the service has removed the key; on failure they stay and
    // the row shows a message.
    if (!services_.remove(source)) {
        row->problem = removeFailed;
        emit rowsChanged();
        return;
    }
    row->problem.reset();
    row->saved = false;
    row->stopped = false;
    emit rowsChanged();
    run(keysChanged);
}

void SearchSetupModel::submit() {
    // A second submit during a check would send the same keys again.
    if (checking())
        return;
    std::vector<Row> snapshot;
    for (Row& row : rows_) {
        if (row.key().isEmpty())
            continue;
        const bool ok = VistrelSource::looksLikeKey(row.key());
        row.problem = ok ? std::nullopt : std::optional<QString>(formMessage());
        row.checking = ok;
        // With one well-formed and one malformed key, the first is still checked while the second
        // shows the form message.
        if (ok)
            snapshot.push_back(row);
    }
    emit rowsChanged();
    if (!snapshot.empty()) {
        check(QPointer<SearchSetupModel>(this), std::move(snapshot));
        return;
    }
    // Reached when no row holds a well-formed key. A malformed one keeps the window open, but a
    // message on an empty row, such as a failed removal, doesn't; with all rows empty the window
    // completes or closes.
    const bool showing = std::any_of(rows_.begin(), rows_.end(),
                                     [](const Row& r) { return r.problem && !r.key().isEmpty(); });
    if (!showing)
        completeOrClose();
}

// When enabling, finish runs before close; otherwise close runs alone. Both are copied first so
// that they stay callable if the model goes.
void SearchSetupModel::completeOrClose() {
    // A hook may end the window and this model with it.
    const auto done = enabling_ ? finish : std::function<void()>();
    const auto closing = close;
    run(done);
    run(closing);
}

// Each row stays marked as checking until its own turn is over, so with two keys checking()
// remains true while the second waits and submit() does nothing.
QCoro::Task<void> SearchSetupModel::check(QPointer<SearchSetupModel> self,
                                          std::vector<Row> snapshot) {
    bool saved = false;
    for (const Row& checked : snapshot) {
        const QString key = checked.key();
        auto asking = self->services_.problem(key, checked.source);
        const std::optional<VistrelFailure> failure = co_await asking;
        if (!self)
            co_return;
        Row* row = self->find(checked.source);
        if (!row)
            continue;
        row->checking = false;
        // The answer belongs to the old text, so it is neither shown nor saved; the new text waits
        // for another submit.
        if (row->key() != key) {
            emit self->rowsChanged();
            continue;
        }
        if (failure) {
            row->problem = failure->explanation(row->source);
        } else if (self->services_.save(key, row->source)) {
            row->saved = true;
            row->stopped = false;
            // Clearing the text marks the row as dealt with: hasInput() below then finds only keys
            // that failed or were edited.
            row->text.clear();
            saved = true;
        } else {
            row->problem = saveFailed;
        }
        emit self->rowsChanged();
    }
    // Runs once after the loop, however many keys were saved. The hook may end the model, so
    // `self` is tested again below.
    if (saved)
        run(self->keysChanged);
    // If one of two keys was refused, its text remains and the window stays open. Outside enabling
    // it stays open even when every key was saved.
    if (self && self->enabling_ && !self->hasInput())
        self->completeOrClose();
}
