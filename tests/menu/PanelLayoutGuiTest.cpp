#include "charts/HistoryDonutModel.h"
#include "companion/HistorySelection.h"
#include "menu/PanelLayoutStates.h"
#include "menu/models/WorkloadSettings.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/BudgetFigure.h"
#include "usage/Calendar.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <gtest/gtest.h>

// The panel walked through its states: in each, every text it draws can be read whole, lies in
// its window and its card or row, no card covers it, and its figures read as the view models'
// values. Transitions are read frame by frame.

namespace {

using namespace PanelLayout;
using Expected = TextLayoutCheck::Expected;

// The values the panel's view models hold for what it draws: the header's figures, the
// grouping's name, an open workload's strategy, the donut's Other count; with the budget card open
// in the limit's own period, its spend is the header's total for the window, one total.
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
    if (auto* workload = p.rules<WorkloadSettings>("WorkloadSettingsCard"))
        if (workload->state() == WorkloadSettings::State::Detail)
            out.push_back({"strategyLabel", workload->strategyLabel()});
    if (auto* donut = p.rules<HistoryDonutModel>("HistoryDonut"))
        if (donut->showOther() && donut->showOther()->value().toBool())
            out.push_back({"otherCount", QString::number(donut->members().size())});
    return out;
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
        // On the stand-in the CLI's reads come in as they run, and a figure rolls once its new
        // value is in: it is looked at once it rests (or, failing that, as it is).
        if (state.live)
            waitUntil([&] {
                panel.settle(100);
                return TextLayoutCheck::figuresAtRest(panel.windows());
            });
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
