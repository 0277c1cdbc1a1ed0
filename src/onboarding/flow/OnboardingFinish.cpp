/*
 * Lets the flow's end begin once, recording it and marking which page is busy.
 */
#include "onboarding/flow/OnboardingFinish.h"

OnboardingFinish::OnboardingFinish(OnboardingContext& context, bool connectorsOnly, QObject* parent)
    : QObject(parent), context_(context), connectorsOnly_(connectorsOnly) {}

bool OnboardingFinish::start(bool addMenuBar) {
    if (finishing_)
        return false;
    setFinishing(addMenuBar);
    context_.record(QStringLiteral("onboarding_finished"),
                    {{QStringLiteral("menu_bar"), addMenuBar},
                     {QStringLiteral("connectors_only"), connectorsOnly_}});
    return true;
}

void OnboardingFinish::setFinishing(bool addMenuBar) {
    // Set before publishing, so a listener that calls start() is refused. Of the two published
    // flags exactly one is true.
    finishing_ = true;
    publish(*this, Field::addingToMenuBar, addingToMenuBar_, addMenuBar);
    publish(*this, Field::closing, closing_, !addMenuBar);
}
