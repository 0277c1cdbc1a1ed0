/*
 * Feeds the menu-bar step: the preview's fit from the onboarding model, the status text from the
 * watched sample model, and the two ways on. Nothing is cached here; each getter computes its
 * value again when read.
 */
#include "onboarding/menubar/MenuBarPageModel.h"

#include "companion/AppSettings.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/menubar/MenuPreviewFit.h"
#include "usage/StatusDisplay.h"

namespace {

// Without a model the room is 0, so the nominal 608 is scaled by 0.75 to 456 and scrolls.
MenuPreviewFit fit(const OnboardingModel* m) {
    return m ? MenuPreviewFit::make(m->menuBar().previewRoom(), m->menuBar().previewHeight())
             : MenuPreviewFit::make(0, MenuPreviewPane::nominalHeight);
}

} // namespace

QString MenuBarPageModel::primaryTitle() const {
    return busy() ? QStringLiteral("Adding to status bar\u2026")
                  : QStringLiteral("Add to status bar");
}

bool MenuBarPageModel::busy() const {
    const OnboardingModel* m = model();
    return m && m->finishStep().addingToMenuBar();
}

double MenuBarPageModel::scale() const {
    return fit(model()).scale;
}

double MenuBarPageModel::fitted() const {
    return fit(model()).fitted;
}

bool MenuBarPageModel::scrolls() const {
    return fit(model()).scrolls;
}

double MenuBarPageModel::room() const {
    return fit(model()).room;
}

QString MenuBarPageModel::statusText() const {
    // Spend, savings and limit may each be missing; StatusDisplays::text gets them as they are,
    // and no text becomes an empty string.
    const CompanionWatch* c = preview_.model();
    if (!c)
        return {};
    const HistoryRange range = c->selection().historyRange();
    const Usage* usage = c->usage().of(range);
    const std::optional<AISpend>& spend = c->spend().state().aiSpend;
    return StatusDisplays::text(c->settings().statusDisplay(), c->charts().totalSpend(range),
                                usage ? usage->savings() : std::nullopt,
                                spend ? spend->limit() : std::nullopt)
        .value_or(QString());
}

void MenuBarPageModel::attached() {
    const OnboardingModel* m = model();
    // A null model is passed on as a null watch target, after which statusText() relies on its own
    // null check.
    preview_.watch(m ? m->preview().get() : nullptr);
}

void MenuBarPageModel::addToMenuBar() {
    if (OnboardingModel* m = model())
        m->finish(true);
}

void MenuBarPageModel::notNow() {
    OnboardingModel* m = model();
    // While the status item is being added, this press is ignored, so the flow can't move to the
    // finish page midway.
    if (m && !m->finishStep().addingToMenuBar())
        m->go(Onboarding::Step::finish);
}
