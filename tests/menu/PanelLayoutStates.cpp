#include "menu/PanelLayoutStates.h"

#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "menu/models/ModelCard.h"
#include "menu/models/WorkloadPicker.h"
#include "menu/models/WorkloadSettings.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "usage/Calendar.h"

#include <QFile>
#include <QQuickItem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace PanelLayout {

namespace {

const QByteArray signedOut = R"({"section":"status","data":{"authenticated":false}})";
const QByteArray signedIn =
    R"({"section":"status","data":{"authenticated":true,"user":{"id":"u1","email":"a@example.com"}}})";

// The states that wait for a mend, by name.
const std::map<QString, QString> waits = {};

// Today's usage with `count` models, named and spent as given; `free` of them spent nothing.
std::function<void(PreviewFixture::Snapshot&)> todayModels(int count, QString name = {},
                                                           double spend = 0, int free = 0) {
    // Captures by copy, since the function runs long after todayModels() has returned, when a
    // Panel is built for the state.
    return [=](PreviewFixture::Snapshot& s) {
        QByteArray models;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            // The last `free` models cost 0. The others share `spend` evenly if it is above 0,
            // else step down from 9.00 by 0.80. With 13 models and 2 free, models 0 to 10 cost
            // 9.00 to 1.00 and models 11 and 12 cost 0, for a total of 55.00. The steps would fall
            // below zero from model 12 on, so longer lists need free models or a given spend.
            const double each = i >= count - free ? 0 : spend > 0 ? spend / count : 9.0 - i * 0.8;
            total += each;
            models += QStringLiteral(R"(%1{"id":"model-%2","label":"%3","spend_usd":"%4",)"
                                     R"("request_count":10,"total_tokens":1000000})")
                          .arg(i ? "," : "")
                          .arg(i)
                          .arg(name.isEmpty() ? QStringLiteral("Model %1").arg(i)
                                              : name + QString::number(i))
                          .arg(each, 0, 'f', 2)
                          .toUtf8();
        }
        // The summary's spend is the sum of the rows, so the header and the donut work from one
        // total; its token and request counts are fixed and do not follow `count`. The rows are
        // appended after the last arg() call, so a percent sign in a name is not taken for a
        // placeholder here.
        s.usage = CLIGateway::decodeReply<Usage>(
            QStringLiteral(R"({"days":1,"summary":{"spend_usd":"%1","total_tokens":"9000000",)"
                           R"("request_count":"90"},"models":[)")
                .arg(total, 0, 'f', 2)
                .toUtf8() +
            models + "]}");
    };
}

// Every window's cost paid with the account's own provider keys, so the spend folds out a split.
void costSplits(PreviewFixture::Snapshot& s) {
    // With the estimated cost, the own-key spend and the total all equal, the whole spend falls on
    // the own keys, whatever its amount.
    auto own = [](Usage& usage) {
        usage.summary.estimatedUsageCostUsd = usage.summary.spendUsd;
        usage.summary.byokSpendUsd = usage.summary.spendUsd;
    };
    // The snapshot keeps its main usage apart from the usage by range, so both are changed.
    own(s.usage);
    for (auto& [days, usage] : s.rangeUsage)
        own(usage);
}

// Each entry serves twice, as the key range() looks up and as the start of a state's name. A new
// entry needs its own case in range(), or it would show last month under the new name.
const char* const ranges[] = {"today", "week", "month", "recent14", "lastMonth", "custom"};

HistoryRange range(const QString& n) {
    if (n == "today")
        return HistoryRange::today();
    if (n == "week")
        return HistoryRange::week();
    if (n == "month")
        return HistoryRange::month();
    if (n == "recent14")
        return HistoryRange::recent(14);
    // Ends before today, so it matches none of the ranges that run up to now: on the 20th it goes
    // from the 11th to the 18th.
    if (n == "custom") {
        const QDate today = QDate::currentDate();
        return HistoryRange::customKeys(DayKey::write(today.addDays(-9)),
                                        DayKey::write(today.addDays(-2)));
    }
    // Reached by "lastMonth" and by any name not matched above.
    return HistoryRange::lastMonth();
}

// An id that is none of the four built-in groupings is taken as a tag's key, so a misspelt one
// gives a tag grouping and no error.
UsageGrouping grouping(const QString& id) {
    return id == "product"    ? UsageGrouping::product()
           : id == "provider" ? UsageGrouping::provider()
           : id == "harness"  ? UsageGrouping::harness()
           : id == "model"    ? UsageGrouping::model()
                              : UsageGrouping::tag(id);
}

// The stand-in's account in the range, grouped by the tag once its read offers it.
void byTag(Panel& p, const HistoryRange& range, const QString& key) {
    p.companion->history().selectRange(range);
    p.companion->history().selectGrouping(UsageGrouping::tag(key));
    ASSERT_TRUE(waitUntil(
        [&] {
            nextTurn();
            QQuickItem* button = p.find("GroupByButton");
            QObject* rules = button ? button->property("rules").value<QObject*>() : nullptr;
            // Settled alone is not enough: the button must also carry the tag's label, which shows
            // that the grouping was taken up. The button and the section may be missing in early
            // turns, hence the null checks.
            return p.section() && p.section()->settled() && rules &&
                   rules->property("label").toString() == UsageGrouping::tagLabel(key);
        },
        30s));
}

// The call toggles, so it opens the group only when it starts out folded, as on a fresh panel. It
// serves as a way to reach a state and, further down, as a motion.
void openOther(Panel& p) {
    p.invoke("OtherHarnesses", "rules", "toggle");
}

// The stand-in holds back every line of a refresh after the first: the panel shows its
// loading bars.
void refreshInFlight(Panel& p) {
    QFile scenario(qEnvironmentVariable("PELM_STANDIN_HOME") + "/scenario.json");
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({"snapshot_pause_ms": 120000})");
    // Closing flushes the text to disk before the refresh can look for it.
    scenario.close();
    p.companion->refreshLoop().refresh();
    // Waits for the refresh to begin, not to end: the pause of 120000 ms is two minutes, long
    // enough to look at the panel in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return p.companion->refreshLoop().refreshing(); }));
}

// Signed out through the CLI, then in again from the panel's own row: the stand-in's login
// waits for its approval, and the panel opens again on the account read anew.
void signInAgain(Panel& p) {
    p.companion->commands().signOut();
    ASSERT_TRUE(waitUntil(
        [&] {
            nextTurn();
            // Being disconnected is not enough: a refresh still running could otherwise overlap
            // with the sign-in that follows.
            return !p.companion->account().connected() && !p.companion->refreshLoop().refreshing();
        },
        30s));
    p.settle(200);
    p.invoke("MenuPanel", "model", "signIn");
    // Opening for writing creates the file and nothing is written to it, so its being there is the
    // approval. It comes after signIn, which leaves the login waiting in between.
    QFile approval(qEnvironmentVariable("PELM_STANDIN_HOME") + "/login-approval");
    ASSERT_TRUE(approval.open(QIODevice::WriteOnly));
    approval.close();
    ASSERT_TRUE(waitUntil(
        [&] {
            const Companion& c = *p.companion;
            // The account can be connected before its rows are in, so the wait also covers the
            // loading of the rows and the refresh itself.
            return c.account().connected() && !c.rows().harnessesLoading() &&
                   !c.refreshLoop().refreshing();
        },
        30s));
    if (!p.host->visible())
        p.host->show(true);
}

// The hover cards of the first agent row and of the first source row.
void hoverAgent(Panel& p) {
    p.hover(p.named("agentRow"));
}
void hoverSource(Panel& p) {
    p.hover(p.find("SourceRow"));
}

void openModelCard(Panel& p, const QString& tab) {
    p.companion->panel().setExtensionMode(QStringLiteral("model:codex"));
    // The card has to be built before its ModelCard can be looked up; without this the lookup
    // below would find null.
    p.settle();
    ModelCard* card = p.rules<ModelCard>("ModelCardView", "card");
    ASSERT_NE(card, nullptr);
    card->chooseTab(tab);
}

} // namespace

std::vector<State> states() {
    // Entries are filled by position: name, the function that reaches the state, change to the
    // sample, screen width, live, motion. An empty {} in third place keeps the sample as loaded,
    // and has to be written out wherever a screen or a later value follows.
    std::vector<State> all;
    for (const char* r : ranges)
        for (const char* g : {"model", "product", "provider", "harness"})
            all.push_back({QStringLiteral("%1 by %2").arg(r, g), [r, g](Panel& p) {
                               // The captured r and g are pointers to string literals, which live
                               // as long as the program, so the functions stay valid after these
                               // loops end.
                               p.companion->history().selectRange(range(QString::fromUtf8(r)));
                               p.companion->history().selectGrouping(
                                   grouping(QString::fromUtf8(g)));
                           }});
    // On the stand-in: the sample carries no tags, and a tag grouping is offered only where a read
    // gives its key. A picked range beside the longest grouping keeps both names whole.
    for (const char* r : ranges)
        for (const char* g : {"cost_center", "team"})
            all.push_back(
                {QStringLiteral("%1 by %2").arg(r, g),
                 [r, g](Panel& p) { byTag(p, range(QString::fromUtf8(r)), QString::fromUtf8(g)); },
                 {},
                 1280,
                 true});
    for (const char* r : ranges) {
        const auto choose = [r](Panel& p) {
            p.companion->history().selectRange(range(QString::fromUtf8(r)));
        };
        all.push_back({QStringLiteral("%1 on the 1920×1080 screen").arg(r), choose, {}, 1920});
        all.push_back({QStringLiteral("%1 in tokens").arg(r), [choose](Panel& p) {
                           choose(p);
                           p.companion->history().selectMetric(HistoryMetric::tokens);
                       }});
    }
    all.push_back({"Today with the Other card open",
                   [](Panel& p) {
                       p.companion->history().selectRange(HistoryRange::today());
                       // The donut must hold the range's members before its Other card is toggled.
                       p.settle();
                       p.invoke("HistoryDonut", "rules", "toggleOther");
                   },
                   todayModels(9)});
    // More members than the card shows at once, two of them at $0.
    all.push_back({"Today with a long Other card",
                   [](Panel& p) {
                       p.companion->history().selectRange(HistoryRange::today());
                       p.settle();
                       p.invoke("HistoryDonut", "rules", "toggleOther");
                   },
                   todayModels(13, {}, 0, 2)});
    // The spend opens the token-rate card on hover and folds out its cost split on a click.
    all.push_back({"the spend hovered", [](Panel& p) {
                       p.hover(p.named("spent"));
                   }});
    all.push_back({"the spend hovered with a cost split",
                   [](Panel& p) { p.hover(p.named("spent")); }, costSplits});
    all.push_back({"the spend clicked open",
                   [](Panel& p) {
                       p.hover(p.named("spent"));
                       // The hover gets its time to take effect first, so the click lands on a
                       // figure the pointer already rests on.
                       p.settle();
                       QuickInput::click(p.named("spent"));
                   },
                   costSplits});
    // Each name is 59 letters and the model's index, 60 characters that differ only in the last,
    // so a name cut short could not be told from its neighbours.
    all.push_back({"Today with long names",
                   [](Panel& p) { p.companion->history().selectRange(HistoryRange::today()); },
                   todayModels(6, QString(59, QLatin1Char('N')))});
    // Three models share 1234567.89 at 411522.63 each, so both the rows and the total run to six
    // or more digits before the point.
    all.push_back({"Today with large figures",
                   [](Panel& p) { p.companion->history().selectRange(HistoryRange::today()); },
                   todayModels(3, {}, 1234567.89)});
    all.push_back({"signed out", [](Panel& p) {
                       p.line(signedOut);
                   }});
    all.push_back({"signed in again", [](Panel& p) {
                       p.line(signedOut);
                       // Two rounds of 50 ms let the panel take in the signed-out state; with both
                       // lines in the same turn it might never show it.
                       p.settle(100);
                       p.line(signedIn);
                   }});
    all.push_back({"signed in again through the CLI", signInAgain, {}, 1280, true});
    all.push_back({"on the 1280×720 screen", [](Panel&) {}, {}, 1280});
    all.push_back({"on the 1920×1080 screen", [](Panel&) {}, {}, 1920});
    all.push_back({"on the 1600×900 screen", [](Panel&) {}, {}, 1600});
    // The stand-in's account fills more rows than a 900-point screen holds.
    all.push_back({"the stand-in's account on the 1600×900 screen", [](Panel&) {}, {}, 1600, true});
    all.push_back({"the Other group open", [](Panel& p) {
                       openOther(p);
                   }});
    all.push_back({"the Other group open and folded again", [](Panel& p) {
                       openOther(p);
                       // The group is given time to open fully, so the second toggle folds an open
                       // group and not one still on its way.
                       p.settle();
                       p.invoke("OtherHarnesses", "rules", "toggle");
                   }});
    all.push_back({"a refresh in flight", refreshInFlight, {}, 1280, true});

    // The side cards and hover cards.
    all.push_back({"the range picker over a custom range", [](Panel& p) {
                       p.companion->history().selectRange(range("custom"));
                       p.settle();
                       p.companion->history().openRangePicker();
                   }});
    all.push_back({"the range picker with days picked", [](Panel& p) {
                       p.companion->history().openRangePicker();
                       p.settle();
                       const QDate today =
                           p.companion->localCalendar().dayOf(p.companion->currentTime());
                       // The days are picked in order, start then end, and counted from the
                       // companion's own day: on the 20th these are the 15th and the 19th. The
                       // settle above has put the picker on screen, where invoke() can find it.
                       p.invoke("RangePicker", "rules", "pick", DayKey::write(today.addDays(-5)));
                       p.invoke("RangePicker", "rules", "pick", DayKey::write(today.addDays(-1)));
                   }});
    all.push_back({"the group-by menu open", [](Panel& p) {
                       p.companion->history().openGroupBy();
                   }});
    // On the stand-in, whose read offers the tag, with the tag picked.
    all.push_back({"the group-by menu open on a custom range",
                   [](Panel& p) {
                       byTag(p, range("custom"), "cost_center");
                       p.settle();
                       p.companion->history().openGroupBy();
                   },
                   {},
                   1280,
                   true});
    all.push_back({"the settings card", [](Panel& p) {
                       p.companion->panel().setExtensionMode(QStringLiteral("settings"));
                   }});
    all.push_back({"an agent's card", hoverAgent});
    // Its figures and savings read through the CLI, the time saved among them.
    all.push_back({"an agent's card on the stand-in",
                   [](Panel& p) {
                       hoverAgent(p);
                       ASSERT_TRUE(waitUntil(
                           [&] {
                               nextTurn();
                               // Each pass is one round of settle() without the grab, so the
                               // view's clock moves on while the CLI's answer is awaited.
                               p.env.advance(50);
                               QQuickItem* skeleton = p.find("HarnessDetailSkeleton");
                               // Before the card opens there is neither a detail nor a skeleton,
                               // so a missing skeleton alone would end the wait too early. A
                               // skeleton that is still there but hidden counts as gone.
                               return p.find("HarnessDetail") &&
                                      !(skeleton && skeleton->isVisible());
                           },
                           30s));
                   },
                   {},
                   1280,
                   true});
    all.push_back({"a source's card", hoverSource});
    all.push_back({"the model card's models", [](Panel& p) {
                       openModelCard(p, "models");
                   }});
    all.push_back({"the model card's workloads with one open", [](Panel& p) {
                       openModelCard(p, "workloads");
                       p.settle();
                       WorkloadPicker* picker =
                           p.rules<ModelCard>("ModelCardView", "card")->workloads();
                       // front() on an empty list is undefined, so the state fails here if the
                       // sample gives no workloads.
                       ASSERT_FALSE(picker->rows()->rows().empty());
                       picker->toggle(picker->rows()->rows().front().key);
                   }});
    // A workload's settings as the stand-in reads them: its strategy beside its long slug.
    all.push_back({"the model card's workloads with one read on the stand-in",
                   [](Panel& p) {
                       openModelCard(p, "workloads");
                       WorkloadPicker* picker =
                           p.rules<ModelCard>("ModelCardView", "card")->workloads();
                       // Here the rows come from a read and not from the sample, so they are
                       // waited for before one is toggled.
                       ASSERT_TRUE(waitUntil(
                           [&] {
                               p.settle(100);
                               return !picker->rows()->rows().empty();
                           },
                           30s));
                       picker->toggle(QStringLiteral("wl_bench_weighted"));
                       ASSERT_TRUE(waitUntil(
                           [&] {
                               p.settle(100);
                               auto* card = p.rules<WorkloadSettings>("WorkloadSettingsCard");
                               // The settings card is null until it is built and may then still be
                               // loading. Detail is also the state in which the test compares the
                               // strategy's label, so stopping sooner would leave that comparison
                               // out.
                               return card && card->state() == WorkloadSettings::State::Detail;
                           },
                           30s));
                   },
                   {},
                   1280,
                   true});
    all.push_back({"the sign-out question", [](Panel& p) {
                       p.invoke("AccountRow", "rules", "clicked");
                   }});
    // The month's budget on the stand-in's account: one total for the month.
    all.push_back({"this month's budget card",
                   [](Panel& p) {
                       p.companion->history().selectRange(HistoryRange::month());
                       ASSERT_TRUE(waitUntil(
                           [&] {
                               nextTurn();
                               return p.section() && p.section()->settled() &&
                                      p.section()->header().figure;
                           },
                           30s));
                       // hover() works out the item's centre once, at the time of the call, so the
                       // layout must have come to rest or the pointer could miss the figure.
                       p.settle();
                       p.hover(p.named("rightFigure"));
                   },
                   {},
                   1280,
                   true});
    all.push_back({"Today by product on the stand-in",
                   [](Panel& p) {
                       p.companion->history().selectGrouping(grouping("product"));
                       p.companion->history().selectRange(HistoryRange::today());
                       // The result is not asserted: if the time runs out, the checks go on with
                       // what the panel then shows.
                       waitUntil([&] {
                           nextTurn();
                           return p.section() && p.section()->settled();
                       });
                   },
                   {},
                   1280,
                   true});

    // Transitions, frame by frame.
    all.push_back({"a change of range",
                   [](Panel&) {},
                   {},
                   1280,
                   false,
                   [](Panel& p) {
                       // Runs after the panel has been shown and has settled, so the frames read
                       // begin with the change itself. The same holds for the motions below, whose
                       // reach functions do nothing.
                       p.companion->history().selectRange(HistoryRange::month());
                   }});
    all.push_back({"the settings card opening",
                   [](Panel&) {},
                   {},
                   1280,
                   false,
                   [](Panel& p) {
                       p.companion->panel().setExtensionMode(QStringLiteral("settings"));
                   }});
    all.push_back({"the sign-out question coming",
                   [](Panel&) {},
                   {},
                   1280,
                   false,
                   [](Panel& p) {
                       p.invoke("AccountRow", "rules", "clicked");
                   }});
    all.push_back({"the Other group opening", [](Panel&) {}, {}, 1280, false, openOther});
    // Names must match a key in `waits` exactly; a state without an entry keeps its default. While
    // the map is empty this loop changes nothing.
    for (State& state : all)
        if (waits.count(state.name))
            state.waitsFor = waits.at(state.name);
    return all;
}

} // namespace PanelLayout
