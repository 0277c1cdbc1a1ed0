/*
 * Asks the CLI for the account's keys and publishes their number and last four characters.
 * startLoading() lets one background listing run at a time, and load() emits listed() whether the
 * listing worked or failed, so that a waiting setup is not left hanging. Keys reported through
 * noteMade() gather in made_ and are added to the known ones when a listing fails.
 */
#include "onboarding/flow/OnboardingKeys.h"

#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CreatedKey.h"
#include "cli/KeyList.h"
#include "cli/Wire.h"

#include <QPointer>

OnboardingKeys::OnboardingKeys(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

void OnboardingKeys::startLoading() {
    if (loading_)
        return;
    loading_ = true;
    loadTask();
}

QCoro::Task<void> OnboardingKeys::loadTask() {
    auto loadingKeys = load(std::nullopt);
    co_await loadingKeys;
}

QCoro::Task<void> OnboardingKeys::load(std::optional<PolicySnapshot> expectedPolicy) {
    QPointer<OnboardingKeys> self(this);
    std::optional<KeyList> list;
    // A failed run and an undecodable reply end alike: list stays empty and the count keeps its
    // old value.
    try {
        auto listing = context_.run(Command::listKeys, 55, false, {}, std::make_shared<CLIWorker>(),
                                    expectedPolicy);
        const QByteArray output = co_await listing;
        list = Wire::decode<KeyList>(output.toStdString());
    } catch (...) {
    }
    if (!self)
        co_return;
    if (list) {
        publish(*this, Field::count, count_, int(list->data.size()));
        std::optional<std::set<QString>> suffixes;
        if (list->hasMore == false) {
            suffixes.emplace();
            for (const KeyList::Item& item : list->data) {
                // One key without its last four characters makes the set incomplete, so the whole
                // set is dropped.
                if (!item.lastFour) {
                    suffixes.reset();
                    break;
                }
                suffixes->insert(*item.lastFour);
            }
        }
        publish(*this, Field::knownSuffixes, knownSuffixes_, std::move(suffixes));
    } else if (knownSuffixes_) {
        // Only a set that was whole before can grow; without one, the made keys alone would not
        // prove anything about the others.
        std::set<QString> grown = *knownSuffixes_;
        grown.insert(made_.begin(), made_.end());
        publish(*this, Field::knownSuffixes, knownSuffixes_, std::move(grown));
    }
    // Cleared before the signal, so that a receiver may start another listing at once.
    loading_ = false;
    emit listed();
}

void OnboardingKeys::noteMade(const QByteArray& output) {
    try {
        const CreatedKey key = Wire::decode<CreatedKey>(output.toStdString());
        if (const auto lastFour = key.lastFour())
            made_.insert(*lastFour);
    } catch (...) {
    }
}

void OnboardingKeys::forgetKnown() {
    made_.clear();
    publish(*this, Field::knownSuffixes, knownSuffixes_, std::nullopt);
}

void OnboardingKeys::forgetCount() {
    publish(*this, Field::count, count_, 0);
}
