#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "menu/SignedInStandIn.h"
#include "menu/agents/HarnessDetailValue.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// The panel's body in each place it is shown: the panel window over the stand-in account, and
// the onboarding's preview of it over the sample account. With the group of other agents open,
// the spend rows stand one under the other at one spacing and one inset, and the detail cards
// of a first-party source and of an agent show their charts.

using namespace std::chrono_literals;

namespace {

bool typed(QQuickItem* item, const char* type) {
    return QString::fromUtf8(item->metaObject()->className()).startsWith(type);
}

bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return true;
}

void collect(QQuickItem* from, const char* type, std::vector<QQuickItem*>& out) {
    if (typed(from, type) && shown(from))
        out.push_back(from);
    for (QQuickItem* child : from->childItems())
        collect(child, type, out);
}

QQuickItem* first(QQuickItem* from, const char* type) {
    std::vector<QQuickItem*> all;
    collect(from, type, all);
    return all.empty() ? nullptr : all.front();
}

bool inside(QQuickItem* item, QQuickItem* ancestor) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (i == ancestor)
            return true;
    return false;
}

struct PanelHostsGuiTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        TestEnvironment::setEnv("PELM_STANDIN_HOME",
                                (TestEnvironment::home() + "/standin").toStdString());
    }
    void TearDown() override {
        host.reset();
        preview.reset();
        if (companion)
            companion->shutdown();
    }

    // The panel window under a strip at the top right, over the stand-in's account, its
    // agents' usage of the range read.
    QQuickItem* openPanel() {
        companion = signedInStandIn();
        model = std::make_unique<MenuPanelModel>(*companion);
        MenuPanelHost::Model m;
        m.resetForCloseAll = [] {
        };
        host = std::make_unique<MenuPanelHost>(
            engine, QVariantMap{{"panel", QVariant::fromValue(model.get())}}, std::move(m), [] {
                return StatusAnchor{QRect(700, 0, 60, 24), QRect(700, 0, 60, 24), false};
            });
        host->sizing().setMaxHeight(4000); // the whole body, unscrolled
        host->show(true);
        env.advance(0);
        return host->root();
    }

    // The onboarding's preview of the panel on the sample account's day, in a window of its
    // own (the preview reads no other range of an agent).
    QQuickItem* openPreview() {
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        companion->history().selectRange(HistoryRange::today());
        model = std::make_unique<MenuPanelModel>(*companion);
        QQmlComponent component(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")));
        preview.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"panel", QVariant::fromValue(model.get())}})));
        EXPECT_TRUE(preview) << component.errorString().toStdString();
        if (!preview)
            return nullptr;
        previewWindow = std::make_unique<QQuickWindow>();
        preview->setParentItem(previewWindow->contentItem());
        previewWindow->setGeometry(40, 40, 312, 2000);
        previewWindow->show();
        return preview.get();
    }

    // Lets the views lay themselves out (a column places its children when the window draws).
    void settle(QQuickItem* root) {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            env.advance(50);
            root->window()->grabWindow();
        }
    }

    // The pointer onto the middle of an item, as the windowing system reports it.
    void hover(QQuickItem* item) {
        QQuickWindow* window = item->window();
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (const QPointF& p : {at - QPointF(0, 6), at}) {
            env.pointer = window->mapToGlobal(p);
            QMouseEvent move(QEvent::MouseMove, p, window->mapToGlobal(p), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            env.advance(20);
        }
    }

    // The card that opened beside the panel, once its content is laid out.
    QQuickItem* openedCard() {
        PopoverWindow* card = nullptr;
        waitUntil(
            [&] {
                env.advance(20);
                for (QWindow* w : QGuiApplication::topLevelWindows())
                    if (auto* p = qobject_cast<PopoverWindow*>(w); p && p->isVisible())
                        card = p;
                return card && card->content();
            },
            5s);
        if (!card || !card->content())
            return nullptr;
        for (int i = 0; i < 3; ++i) {
            env.advance(50);
            card->grabWindow();
        }
        return card->content();
    }

    ViewTestEnvironment env;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> model;
    std::unique_ptr<MenuPanelHost> host;
    std::unique_ptr<QQuickWindow> previewWindow;
    std::unique_ptr<QQuickItem> preview;
};

TEST_F(PanelHostsGuiTest, RowsStandApartAndTheDetailCardsShowTheirCharts) {
    const struct {
        const char* host;
        QQuickItem* (PanelHostsGuiTest::*open)();
        // The charts' frame: a line chart over the stand-in's week, a one-day donut over the
        // sample's day.
        double chartHeight;
        // Whether the agent's card splits its spend by model (the sample's day has no split).
        bool split;
    } hosts[] = {
        {"panel window", &PanelHostsGuiTest::openPanel, 162, true},
        {"onboarding preview", &PanelHostsGuiTest::openPreview, 132, false},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.host);
        QQuickItem* root = (this->*h.open)();
        ASSERT_NE(root, nullptr);
        companion->panel().setOtherHarnessesExpanded(true);
        settle(root);

        QQuickItem* group = first(root, "OtherHarnesses_QMLTYPE");
        ASSERT_NE(group, nullptr);
        std::vector<QQuickItem*> rows;
        collect(root, "CleanHarnessRow_QMLTYPE", rows);
        collect(root, "SourceRow_QMLTYPE", rows);
        std::vector<QRectF> frames;
        for (QQuickItem* row : rows)
            frames.push_back(row->mapRectToItem(root, QRectF(0, 0, row->width(), row->height())));
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return frames[a].top() < frames[b].top(); });
        int inGroup = 0;
        for (size_t n = 0; n < order.size(); ++n) {
            const QRectF& row = frames[order[n]];
            const bool rowFolded = inside(rows[order[n]], group);
            inGroup += rowFolded;
            // Every row, folded or not, on the same inset and width.
            EXPECT_DOUBLE_EQ(row.left(), frames[order[0]].left()) << "row " << n;
            EXPECT_DOUBLE_EQ(row.width(), frames[order[0]].width()) << "row " << n;
            EXPECT_GT(row.height(), 36) << "row " << n;
            if (n == 0)
                continue;
            const QRectF& above = frames[order[n - 1]];
            EXPECT_GE(row.top(), above.bottom()) << "row " << n << " overlaps the one above";
            // Within one list a row follows the one above by its height and 8 points.
            if (rowFolded == inside(rows[order[n - 1]], group)) {
                EXPECT_DOUBLE_EQ(row.top() - above.top(), above.height() + 8) << "row " << n;
            }
        }
        EXPECT_GE(inGroup, 2) << "the open group shows its rows";
        // The header's two or three overlapping tiles each cast their faint shadow.
        std::vector<QQuickItem*> shadows, stacked;
        collect(group, "CardShadow", shadows);
        for (QQuickItem* shadow : shadows)
            collect(shadow->parentItem(), "HarnessTile", stacked);
        EXPECT_GE(shadows.size(), 2u);
        EXPECT_LE(shadows.size(), 3u);
        EXPECT_EQ(stacked.size(), shadows.size()) << "one shadow under each stacked tile";

        // A first-party source's card charts its spend, an agent's card its usage and titles
        // its split by model.
        const struct {
            const char* type;
            const char* property;
            QString key;
            QString modelsTitle;
        } cards[] = {{"SourceRow_QMLTYPE", "key", "spend:vistrel", {}},
                     {"CleanHarnessRow_QMLTYPE", "harness", "claude-code", "Spend by model"}};
        for (const auto& c : cards) {
            SCOPED_TRACE(c.type);
            std::vector<QQuickItem*> candidates;
            collect(root, c.type, candidates);
            const auto row = std::find_if(candidates.begin(), candidates.end(), [&](QQuickItem* r) {
                return r->property(c.property).toString() == c.key;
            });
            ASSERT_NE(row, candidates.end());
            hover(*row);
            QQuickItem* card = openedCard();
            ASSERT_NE(card, nullptr);
            QQuickItem* chart = first(card, "UsageHistoryChart_QMLTYPE");
            ASSERT_NE(chart, nullptr) << "no chart shown";
            EXPECT_EQ(chart->height(), h.chartHeight);
            if (!c.modelsTitle.isEmpty() && h.split) {
                QQuickItem* models = first(card, "ModelBreakdownList_QMLTYPE");
                ASSERT_NE(models, nullptr) << "no split by model shown";
                EXPECT_EQ(models->property("title").toString(), c.modelsTitle);
            }
            // Off the row: the card goes before the next one opens.
            env.pointer = QPointF(-100, -100);
            QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), QPointF(-50, -50), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(root->window(), &away);
            env.advance(600);
            ASSERT_TRUE(waitUntil([] { return PopoverWindow::visibleFrames().empty(); }, 5s));
        }
        host.reset();
        preview.reset();
        previewWindow.reset();
        model.reset();
        companion->shutdown();
        companion.reset();
    }
}

// The onboarding's preview reads no agent's week: an agent's card there shows the sample's day
// under today's caption, never a skeleton that nothing would fill.
TEST_F(PanelHostsGuiTest, ThePreviewsAgentCardOnTheWeekShowsTheSamplesDay) {
    QQuickItem* root = openPreview();
    ASSERT_NE(root, nullptr);
    companion->history().selectRange(HistoryRange::week());
    settle(root);
    std::vector<QQuickItem*> rows;
    collect(root, "CleanHarnessRow_QMLTYPE", rows);
    const auto row = std::find_if(rows.begin(), rows.end(), [](QQuickItem* r) {
        return r->property("harness").toString() == "codex";
    });
    ASSERT_NE(row, rows.end());
    hover(*row);
    QQuickItem* card = openedCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(first(card, "HarnessDetailSkeleton_QMLTYPE"), nullptr) << "a skeleton shows";
    const QVariant view = card->property("dump");
    EXPECT_EQ(view.value<HarnessDetailValue>().window, "Today");
    const std::function<bool(QQuickItem*)> drawsToday = [&](QQuickItem* item) {
        if (item->inherits("QQuickText") && shown(item) &&
            item->property("text").toString() == "Today")
            return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), drawsToday);
    };
    EXPECT_TRUE(drawsToday(card)) << "the day's caption is not drawn";
}

} // namespace
