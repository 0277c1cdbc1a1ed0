#include "charts/HistoryDonutModel.h"
#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "menu/SignedInStandIn.h"
#include "menu/models/ModelCard.h"
#include "menu/models/WorkloadPicker.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "support/QuickInput.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/BudgetFigure.h"
#include "usage/Calendar.h"
#include "usage/SnapshotLine.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <map>

// The panel walked through its states: in each, every text it draws can be read whole, lies in
// its window and its card or row, no card covers it, and its figures read as the view models'
// values. Transitions are read frame by frame.

namespace {

using namespace std::chrono_literals;
using Expected = TextLayoutCheck::Expected;

// One of the test's screens (screens.json: 1280×720, 1920×1080 and 1600×900 side by side), by
// its width; the primary one where the platform has no such screen.
QScreen* screenOf(int width) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().width() == width)
            return screen;
    return QGuiApplication::primaryScreen();
}

bool typed(QQuickItem* item, const char* type) {
    return QString::fromUtf8(item->metaObject()->className())
        .startsWith(QString::fromUtf8(type) + "_QMLTYPE");
}

struct Panel {
    ViewTestEnvironment& env;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> model;
    std::unique_ptr<MenuPanelHost> host;
    QRect strip;

    // The onboarding's sample, or (`live`) the stand-in CLI's account read whole.
    Panel(ViewTestEnvironment& e, const std::function<void(PreviewFixture::Snapshot&)>& sample,
          int screen = 1280, bool live = false)
        : env(e) {
        if (live) {
            companion = signedInStandIn();
        } else {
            PreviewFixture::Snapshot snapshot = PreviewFixture::load();
            if (sample)
                sample(snapshot);
            companion = std::make_unique<Companion>(Companion::PreviewTag{}, snapshot);
        }
        model = std::make_unique<MenuPanelModel>(*companion);
        const QRect geometry = screenOf(screen)->geometry();
        strip = QRect(geometry.right() - 99, geometry.top(), 100, 24);
        host = std::make_unique<MenuPanelHost>(
            engine, QVariantMap{{"panel", QVariant::fromValue(model.get())}},
            MenuPanelHost::Model{},
            [this] {
                return StatusAnchor{strip, strip, false};
            },
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml")));
    }
    ~Panel() {
        host.reset();
        model.reset();
        if (companion && !companion->isPreview()) {
            companion->shutdown();
            waitUntil([&] { return !companion->refreshLoop().refreshing(); });
        }
    }

    void line(const QByteArray& json) {
        auto parsed = SnapshotLine::parse(json);
        ASSERT_TRUE(parsed) << json.toStdString();
        companion->refreshReads().apply(*parsed, false);
    }
    void settle(int ms = 1500) {
        for (int i = 0; i < ms / 50; ++i) {
            nextTurn();
            env.advance(50);
        }
        host->window().grabWindow();
    }
    // One frame of a transition.
    void frame() {
        nextTurn();
        env.advance(16);
    }
    std::vector<QQuickWindow*> windows() {
        std::vector<QQuickWindow*> shown{&host->window()};
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* popover = dynamic_cast<PopoverWindow*>(w); popover && popover->isVisible())
                shown.push_back(popover);
        return shown;
    }
    // The first item of a QML type in the panel and its cards.
    QQuickItem* find(const char* type) {
        for (QQuickWindow* w : windows())
            if (QQuickItem* found = QuickInput::find(
                    w->contentItem(), [type](QQuickItem* i) { return typed(i, type); }))
                return found;
        return nullptr;
    }
    QQuickItem* named(const QString& name) {
        return QuickInput::find(host->root(),
                                [&](QQuickItem* i) { return i->objectName() == name; });
    }
    template <typename T> T* rules(const char* type, const char* property = "rules") {
        QQuickItem* item = find(type);
        return item ? qobject_cast<T*>(item->property(property).value<QObject*>()) : nullptr;
    }
    // The pointer comes to rest on an item.
    void hover(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF at = item->mapToScene({item->width() / 2, item->height() / 2});
        QMouseEvent event(QEvent::MouseMove, at, item->window()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &event);
    }
    void invoke(const char* type, const char* rules, const char* method,
                const QString& arg = QString()) {
        QQuickItem* item = find(type);
        ASSERT_NE(item, nullptr) << type;
        QObject* object = item->property(rules).value<QObject*>();
        ASSERT_NE(object, nullptr) << rules;
        ASSERT_TRUE(arg.isNull() ? QMetaObject::invokeMethod(object, method)
                                 : QMetaObject::invokeMethod(object, method, Q_ARG(QString, arg)))
            << method;
    }
    UsageHistorySectionModel* section() {
        return rules<UsageHistorySectionModel>("UsageHistorySection", "section");
    }
};

const QByteArray signedOut = R"({"section":"status","data":{"authenticated":false}})";
const QByteArray signedIn =
    R"({"section":"status","data":{"authenticated":true,"user":{"id":"u1","email":"a@example.com"}}})";

struct State {
    QString name;
    std::function<void(Panel&)> reach;
    // What the sample account holds in place of its own.
    std::function<void(PreviewFixture::Snapshot&)> sample = {};
    // The width of the screen whose strip holds the status item.
    int screen = 1280;
    // Over the stand-in CLI's account rather than the sample.
    bool live = false;
    // A transition read frame by frame once the state is reached, for this many frames.
    std::function<void(Panel&)> motion = {};
    int frames = 40;
    // The mend it waits for, where the check still finds a fault (none: it reads whole).
    QString waitsFor = {};
};

// The states that wait for a mend, by name.
const std::map<QString, QString> waits = {};

// The values the panel's view models hold for what it draws: the header's figures, the
// grouping's name, the donut's Other count; with the budget card open in the limit's own
// period, its spend is the header's total for the window, one total.
std::vector<Expected> expectations(Panel& p) {
    std::vector<Expected> out;
    if (UsageHistorySectionModel* section = p.section()) {
        const UsageHeader& header = section->header();
        if (!header.spentPlaceholder)
            out.push_back({"spentFigure", header.spentValue});
        if (!header.rightPlaceholder)
            out.push_back({"rightFigure", header.rightValue});
        const UsageHeader::Inputs& in = section->inputs();
        const Calendar calendar = p.companion->localCalendar();
        const QDateTime now = p.companion->currentTime();
        if (section->budgetHover()->showing() && header.figure && in.limit && in.totalSpend &&
            header.figure->enforced &&
            BudgetFigure::inLimitPeriod(*in.limit, in.range, now, calendar))
            out.push_back({"budgetSpent", budgetDollars(*in.totalSpend)});
    }
    if (auto* groupBy = p.find("GroupByButton"))
        if (QObject* rules = groupBy->property("rules").value<QObject*>())
            out.push_back({"groupName", rules->property("label").toString()});
    if (auto* donut = p.rules<HistoryDonutModel>("HistoryDonut"))
        if (donut->showOther() && donut->showOther()->value().toBool())
            out.push_back({"otherCount", QString::number(donut->members().size())});
    return out;
}

// Today's usage with `count` models, named and spent as given; `free` of them spent nothing.
std::function<void(PreviewFixture::Snapshot&)> todayModels(int count, QString name = {},
                                                           double spend = 0, int free = 0) {
    return [=](PreviewFixture::Snapshot& s) {
        QByteArray models;
        double total = 0;
        for (int i = 0; i < count; ++i) {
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
    auto own = [](Usage& usage) {
        usage.summary.estimatedUsageCostUsd = usage.summary.spendUsd;
        usage.summary.byokSpendUsd = usage.summary.spendUsd;
    };
    own(s.usage);
    for (auto& [days, usage] : s.rangeUsage)
        own(usage);
}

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
    if (n == "custom") {
        const QDate today = QDate::currentDate();
        return HistoryRange::customKeys(DayKey::write(today.addDays(-9)),
                                        DayKey::write(today.addDays(-2)));
    }
    return HistoryRange::lastMonth();
}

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
            return p.section() && p.section()->settled() && rules &&
                   rules->property("label").toString() == UsageGrouping::tagLabel(key);
        },
        30s));
}

// The range pills keep 8 points clear of the group-by button, and the chosen pill draws what
// it names: a picked custom range its dates.
QStringList pillFaults(Panel& p) {
    QStringList out;
    QQuickItem* pills = p.find("PillControl");
    QQuickItem* groupBy = p.find("GroupByButton");
    if (!pills || !groupBy)
        return {}; // no usage section in this state
    const double gap = groupBy->mapToScene({0, 0}).x() - pills->mapToScene({pills->width(), 0}).x();
    const bool below =
        groupBy->mapToScene({0, 0}).y() >= pills->mapToScene({0, pills->height()}).y();
    if (gap < 8 - 0.5 && !below)
        out << QStringLiteral("the range pills end %1 points before the group-by button").arg(gap);
    const HistoryRange shown = p.companion->selection().historyRange();
    if (shown.isCustom()) {
        const QString label =
            shown.shortLabel(p.companion->currentTime(), p.companion->localCalendar());
        const bool drawn = QuickInput::find(pills, [&](QQuickItem* i) {
            return i->inherits("QQuickText") && i->isVisible() &&
                   i->property("text").toString() == label;
        });
        if (!drawn)
            out << QStringLiteral("the custom range's pill does not draw \"%1\"").arg(label);
    }
    return out;
}

// A tool tip over the usage header hides the figures it explains, or the split it announces.
QStringList tipFaults(Panel& p) {
    return TextLayoutCheck::tipFaults(&p.host->window(), p.find("UsageHeader"));
}

void openOther(Panel& p) {
    p.invoke("OtherHarnesses", "rules", "toggle");
}

// The stand-in holds back every line of a refresh after the first: the panel shows its
// loading bars.
void refreshInFlight(Panel& p) {
    QFile scenario(qEnvironmentVariable("PELM_STANDIN_HOME") + "/scenario.json");
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({"snapshot_pause_ms": 120000})");
    scenario.close();
    p.companion->refreshLoop().refresh();
    ASSERT_TRUE(waitUntil([&] { return p.companion->refreshLoop().refreshing(); }));
}

// Signed out through the CLI, then in again from the panel's own row: the stand-in's login
// waits for its approval, and the panel opens again on the account read anew.
void signInAgain(Panel& p) {
    p.companion->commands().signOut();
    ASSERT_TRUE(waitUntil(
        [&] {
            nextTurn();
            return !p.companion->account().connected() && !p.companion->refreshLoop().refreshing();
        },
        30s));
    p.settle(200);
    p.invoke("MenuPanel", "model", "signIn");
    QFile approval(qEnvironmentVariable("PELM_STANDIN_HOME") + "/login-approval");
    ASSERT_TRUE(approval.open(QIODevice::WriteOnly));
    approval.close();
    ASSERT_TRUE(waitUntil(
        [&] {
            const Companion& c = *p.companion;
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
    p.settle();
    ModelCard* card = p.rules<ModelCard>("ModelCardView", "card");
    ASSERT_NE(card, nullptr);
    card->chooseTab(tab);
}

// Every text the panel and its cards draw lies on the screen of the status item (their windows'
// shadow margins may not).
QStringList screenFaults(Panel& p) {
    QStringList out;
    const QRect screen = QGuiApplication::screenAt(p.strip.center())->geometry();
    for (QQuickWindow* w : p.windows())
        QuickInput::find(w->contentItem(), [&](QQuickItem* text) {
            if (!text->inherits("QQuickText") || !text->isVisible() ||
                text->property("text").toString().isEmpty())
                return false;
            QRectF at = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            // What the clipping and scrolling items around it leave is what it draws.
            for (QQuickItem* up = text->parentItem(); up; up = up->parentItem())
                if (up->clip() || up->inherits("QQuickFlickable"))
                    at &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
            at.translate(w->position());
            if (!at.isEmpty() && !QRectF(screen).adjusted(-1, -1, 1, 1).contains(at))
                out << QStringLiteral("\"%1\" lies off its %2×%3 screen")
                           .arg(text->property("text").toString())
                           .arg(screen.width())
                           .arg(screen.height());
            return false;
        });
    return out;
}

std::vector<State> states() {
    std::vector<State> all;
    for (const char* r : ranges)
        for (const char* g : {"model", "product", "provider", "harness"})
            all.push_back({QStringLiteral("%1 by %2").arg(r, g), [r, g](Panel& p) {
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
                       p.settle();
                       QuickInput::click(p.named("spent"));
                   },
                   costSplits});
    all.push_back({"Today with long names",
                   [](Panel& p) { p.companion->history().selectRange(HistoryRange::today()); },
                   todayModels(6, QString(59, QLatin1Char('N')))});
    all.push_back({"Today with large figures",
                   [](Panel& p) { p.companion->history().selectRange(HistoryRange::today()); },
                   todayModels(3, {}, 1234567.89)});
    all.push_back({"signed out", [](Panel& p) {
                       p.line(signedOut);
                   }});
    all.push_back({"signed in again", [](Panel& p) {
                       p.line(signedOut);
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
                       p.invoke("RangePicker", "rules", "pick", DayKey::write(today.addDays(-5)));
                       p.invoke("RangePicker", "rules", "pick", DayKey::write(today.addDays(-1)));
                   }});
    all.push_back({"the group-by menu open", [](Panel& p) {
                       p.companion->history().openGroupBy();
                   }});
    all.push_back({"the group-by menu open on a custom range", [](Panel& p) {
                       p.companion->history().selectRange(range("custom"));
                       p.companion->history().selectGrouping(grouping("cost_center"));
                       p.settle();
                       p.companion->history().openGroupBy();
                   }});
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
                               p.env.advance(50);
                               QQuickItem* skeleton = p.find("HarnessDetailSkeleton");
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
                       ASSERT_FALSE(picker->rows()->rows().empty());
                       picker->toggle(picker->rows()->rows().front().key);
                   }});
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
    for (State& state : all)
        if (waits.count(state.name))
            state.waitsFor = waits.at(state.name);
    return all;
}

TEST(PanelLayout, EveryStateReadsWhole) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    const QString standIn = TestEnvironment::home() + "/standin";
    TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
    TextLayoutCheck::BindingLoops loops;
    for (const State& state : states()) {
        SCOPED_TRACE(state.name.toStdString());
        // Each state on the stand-in begins on its account as seeded.
        if (state.live)
            QDir(standIn).removeRecursively();
        Panel panel(env, state.sample, state.screen, state.live);
        ASSERT_NE(panel.host->root(), nullptr);
        panel.host->show(true);
        panel.settle(200);
        ASSERT_NO_FATAL_FAILURE(state.reach(panel));
        panel.settle();
        QStringList faults;
        if (state.motion) {
            state.motion(panel);
            faults =
                TextLayoutCheck::frames([&] { return panel.windows(); }, [&] { panel.frame(); },
                                        state.frames, [&] { return expectations(panel); });
            panel.settle();
        }
        faults += TextLayoutCheck::faults(panel.windows(), expectations(panel)) +
                  pillFaults(panel) + tipFaults(panel) + screenFaults(panel) + loops.take();
        TextLayoutCheck::keepPictures(panel.windows(), state.name);
        TextLayoutCheck::expectReadsWhole(state.name, faults, state.waitsFor);
        panel.host->closeAll();
        panel.settle(200);
    }
}

// A panel taller than the screen reopens at its top, whatever it was scrolled to when closed.
TEST(PanelLayout, EachOpenStartsAtTheTop) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    Panel panel(env, {});
    panel.host->show(true);
    panel.settle();
    QQuickItem* scroller = QuickInput::find(
        panel.host->root(), [](QQuickItem* i) { return i->inherits("QQuickFlickable"); });
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(scroller->property("interactive").toBool())
        << "the panel fits the screen; nothing to scroll";
    scroller->setProperty("contentY",
                          scroller->property("contentHeight").toDouble() - scroller->height());
    panel.settle(200);
    panel.host->closeMain();
    panel.settle(200);
    ASSERT_FALSE(panel.host->window().isVisible());
    panel.host->show(true);
    panel.settle();
    QQuickItem* spent = panel.named("spent");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(scroller->property("contentY").toDouble(), 0);
    EXPECT_GE(spent->mapToScene({0, 0}).y(), 0);
}

} // namespace
