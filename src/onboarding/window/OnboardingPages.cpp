#include "onboarding/window/OnboardingPages.h"

namespace OnboardingPages {

QUrl source(Onboarding::Step step) {
    using Step = Onboarding::Step;
    switch (step) {
    case Step::intro:
    case Step::signIn:
        return QUrl(QStringLiteral("qrc:/onboarding/SignInStepView.qml"));
    case Step::harnesses:
        return QUrl(QStringLiteral("qrc:/onboarding/HarnessStepView.qml"));
    case Step::connectors:
        return QUrl(QStringLiteral("qrc:/onboarding/ConnectorsStep.qml"));
    case Step::menuBar:
        return QUrl(QStringLiteral("qrc:/onboarding/MenuBarStep.qml"));
    case Step::finish:
        break;
    }
    return QUrl(QStringLiteral("qrc:/onboarding/FinishView.qml"));
}

} // namespace OnboardingPages
