#pragma once

#include "platform/Clock.h"
#include "usage/Calendar.h"
#include "usage/HistoryRange.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Account;
class CLIGateway;
class HarnessActions;
class HistorySelection;
class PreviewSource;
struct ModelLife;

// What the reads of the account and the queries over them share: the road to the CLI, the
// account a read belongs to, the revision of the harness changes, the range the user chose, the
// model's clock and calendar and, in the preview, the sample's answers. The sub-models fill it
// as they are made; main thread only.
struct ReadScope {
    using Key = std::int64_t; // HistoryRange::key

    CLIGateway* gateway = nullptr;
    Account* account = nullptr;
    HistorySelection* selection = nullptr;
    Clock* clock = nullptr;
    std::function<Calendar()> calendar;
    // The harness changes, whose revision a read captures; set once they are made.
    const HarnessActions* actions = nullptr;
    const ModelLife* life = nullptr;
    // None in the live model.
    const PreviewSource* preview = nullptr;

    QDateTime now() const;
    Calendar days() const { return calendar(); }
    Key keyOf(const HistoryRange& range) const { return range.key(now(), days()); }
    const HistoryRange& shown() const;
    Key shownKey() const { return keyOf(shown()); }
    // The steady clock's now, which a read is stamped with: its age never depends on the wall.
    SteadyTime steady() const;
    // Seconds on the steady clock since then; the distant past when then is none.
    double secondsSince(const std::optional<SteadyTime>& then) const;
    // Seconds since the key was stamped in stamps; the distant past when it never was.
    template <class Stamps, class K> double ageOf(const Stamps& stamps, const K& key) const {
        return clock->ageOf(stamps, key);
    }

    int revision() const;
    // The panel is shown: its figures age sooner.
    bool visible() const;
    bool quitting() const;

    bool connected() const;
    std::optional<QString> user() const;
    // A read of the account may start: signed in, with a CLI to run it (the preview has none,
    // and a read that fails there would show the CLI missing).
    bool canRead() const;
    // A chart or grouping without its data yet is offered while a CLI can bring it (it shows
    // loading or a retry); without one, only what is at hand is offered.
    bool offersPending() const;
};
