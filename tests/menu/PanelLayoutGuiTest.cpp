#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/RefreshLoop.h"
#include "menu/SignedInStandIn.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/QuickInput.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/Calendar.h"
#include "usage/SnapshotLine.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>

// The panel walked through its states: in each, every text it draws can be read whole, lies in
// its window and its card or row, and every figure reads as the model's value.

namespace {

using namespace std::chrono_literals;

// One of the test's screens (screens.json: 1280×720 and 1920×1080 side by side), by its width;
// the primary one where the platform has no such screen.
QScreen* screenOf(int width) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().width() == width)
            return screen;
    return QGuiApplication::primaryScreen();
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
        companion->applyLine(*parsed, false);
    }
    void settle(int ms = 1500) {
        for (int i = 0; i < ms / 50; ++i) {
            nextTurn();
            env.advance(50);
        }
        host->window().grabWindow();
    }
    // The first item of a QML type in the panel.
    QQuickItem* find(const char* type) {
        return QuickInput::find(host->root(), [type](QQuickItem* i) {
            return QString::fromUtf8(i->metaObject()->className())
                .startsWith(QString::fromUtf8(type) + "_QMLTYPE");
        });
    }
    QQuickItem* named(const QString& name) {
        return QuickInput::find(host->root(),
                                [&](QQuickItem* i) { return i->objectName() == name; });
    }
    // The pointer comes to rest on an item.
    void hover(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF at = item->mapToScene({item->width() / 2, item->height() / 2});
        QMouseEvent event(QEvent::MouseMove, at, host->window().mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&host->window(), &event);
    }
    void invoke(const char* type, const char* rules, const char* method) {
        QQuickItem* item = find(type);
        ASSERT_NE(item, nullptr) << type;
        QObject* object = item->property(rules).value<QObject*>();
        ASSERT_NE(object, nullptr) << rules;
        ASSERT_TRUE(QMetaObject::invokeMethod(object, method)) << method;
    }
    std::vector<QQuickWindow*> windows() {
        std::vector<QQuickWindow*> shown{&host->window()};
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* popover = dynamic_cast<PopoverWindow*>(w); popover && popover->isVisible())
                shown.push_back(popover);
        return shown;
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
};

// Today's usage with `count` models, named and spent as given.
std::function<void(PreviewFixture::Snapshot&)> todayModels(int count, QString name = {},
                                                           double spend = 0) {
    return [=](PreviewFixture::Snapshot& s) {
        QByteArray models;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            const double each = spend > 0 ? spend / count : 9.0 - i * 0.8;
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

// The range pills keep 8 points clear of the group-by button, and the chosen pill draws what
// it names: a picked custom range its dates.
QStringList pillFaults(Panel& p) {
    QStringList out;
    QQuickItem* pills = p.find("PillControl");
    QQuickItem* groupBy = p.find("GroupByButton");
    if (!pills || !groupBy)
        return {}; // no usage section in this state
    const double gap = groupBy->mapToScene({0, 0}).x() - pills->mapToScene({pills->width(), 0}).x();
    if (gap < 8 - 0.5)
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
    QStringList out;
    QQuickItem* header = p.find("UsageHeader");
    QQuickItem* overlay = p.host->window().contentItem();
    if (!header || !overlay)
        return {};
    QuickInput::find(overlay, [&](QQuickItem* tip) {
        if (!tip->inherits("QQuickPopupItem") || !tip->isVisible())
            return false;
        const QRectF over = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
        QuickInput::find(header, [&](QQuickItem* text) {
            const QRectF at = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            if (text->inherits("QQuickText") && text->isVisible() && text->opacity() > 0.01 &&
                !text->property("text").toString().isEmpty() && over.intersects(at))
                out << QStringLiteral("a tool tip covers \"%1\"")
                           .arg(text->property("text").toString());
            return false;
        });
        return false;
    });
    return out;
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
    p.companion->refresh();
    ASSERT_TRUE(waitUntil([&] { return p.companion->refreshLoop().refreshing(); }));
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
    for (const char* r : {"today", "week", "month", "recent14", "lastMonth", "custom"})
        for (const char* g : {"model", "product", "provider", "harness", "cost_center"})
            all.push_back({QStringLiteral("%1 by %2").arg(r, g), [r, g](Panel& p) {
                               p.companion->selectRange(range(QString::fromUtf8(r)));
                               p.companion->selectGrouping(grouping(QString::fromUtf8(g)));
                           }});
    all.push_back({"Today with the Other card open",
                   [](Panel& p) {
                       p.companion->selectRange(HistoryRange::today());
                       p.settle();
                       p.invoke("HistoryDonut", "rules", "toggleOther");
                   },
                   todayModels(9)});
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
                   [](Panel& p) { p.companion->selectRange(HistoryRange::today()); },
                   todayModels(6, QString(59, QLatin1Char('N')))});
    all.push_back({"Today with large figures",
                   [](Panel& p) { p.companion->selectRange(HistoryRange::today()); },
                   todayModels(3, {}, 1234567.89)});
    all.push_back({"signed out", [](Panel& p) {
                       p.line(signedOut);
                   }});
    all.push_back({"signed in again", [](Panel& p) {
                       p.line(signedOut);
                       p.settle(100);
                       p.line(signedIn);
                   }});
    all.push_back({"on the 1280×720 screen", [](Panel&) {}, {}, 1280});
    all.push_back({"on the 1920×1080 screen", [](Panel&) {}, {}, 1920});
    all.push_back({"the Other group open", [](Panel& p) {
                       openOther(p);
                   }});
    all.push_back({"the Other group open and folded again", [](Panel& p) {
                       openOther(p);
                       p.settle();
                       p.invoke("OtherHarnesses", "rules", "toggle");
                   }});
    all.push_back({"a refresh in flight", refreshInFlight, {}, 1280, true});
    return all;
}

TEST(PanelLayout, EveryStateReadsWhole) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    TestEnvironment::setEnv("PELM_STANDIN_HOME",
                            (TestEnvironment::home() + "/standin").toStdString());
    for (const State& state : states()) {
        Panel panel(env, state.sample, state.screen, state.live);
        ASSERT_NE(panel.host->root(), nullptr);
        panel.host->show(true);
        panel.settle(200);
        state.reach(panel);
        panel.settle();
        const QStringList faults = TextLayoutCheck::faults(panel.windows()) + pillFaults(panel) +
                                   tipFaults(panel) + screenFaults(panel);
        TextLayoutCheck::keepPictures(panel.windows(), state.name);
        EXPECT_TRUE(faults.isEmpty())
            << state.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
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
