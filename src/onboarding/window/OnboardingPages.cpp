/*
 * Maps a step to the resource URL of the QML page shown for it.
 */
#include "onboarding/window/OnboardingPages.h"

namespace OnboardingPages {

QUrl source(Onboarding::Step step) {
    using Step = Onboarding::Step;
    switch (step) {
    // The intro lies over the sign-in page, so going from one to the other leaves the URL equal.
    case Step::intro:
    case Step::signIn:
        return QUrl(
            QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/SignInStep.qml"));
    case Step::harnesses:
        return QUrl(
            QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/HarnessStep.qml"));
    case Step::connectors:
        return QUrl(
            QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/ConnectorsPage.qml"));
    case Step::menuBar:
        return QUrl(
            QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/MenuBarPage.qml"));
    // A value outside the enum ends here too and gets the finish page.
    case Step::finish:
        break;
    }
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/FinishPage.qml"));
}

} // namespace OnboardingPages
