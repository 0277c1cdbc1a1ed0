#include "onboarding/OnboardingViews.h"

#include "onboarding/ConnectorLogo.h"
#include "onboarding/ConnectorsPage.h"
#include "onboarding/FinishPage.h"
#include "onboarding/HarnessGrid.h"
#include "onboarding/HarnessStep.h"
#include "onboarding/HoverCard.h"
#include "onboarding/IntroGlyph.h"
#include "onboarding/KeyQuestion.h"
#include "onboarding/LoginPromptModel.h"
#include "onboarding/MenuBarPage.h"
#include "onboarding/MenuPreviewMeasure.h"
#include "onboarding/OnboardingCanvas.h"
#include "onboarding/PelmTile.h"
#include "onboarding/PopoverOutline.h"
#include "onboarding/RestartSessionsPage.h"
#include "onboarding/SignInStep.h"
#include "onboarding/StatusGaugeImage.h"
#include "onboarding/UpdateCLIView.h"
#include "resources/Fonts.h"

#include <QQmlEngine>

namespace OnboardingViews {

void install() {
    static const bool done = [] {
        Fonts::install();
        const char* uri = "Corvane.Onboarding";
        qmlRegisterUncreatableType<OnboardingCanvas>(uri, 1, 0, "OnboardingCanvas",
                                                     QStringLiteral("made by the window"));
        qmlRegisterUncreatableType<LoginPromptModel>(uri, 1, 0, "LoginPromptModel",
                                                     QStringLiteral("made by the prompt"));
        qmlRegisterType<OnboardingPage>(uri, 1, 0, "OnboardingPage");
        qmlRegisterType<ConnectorsPage>(uri, 1, 0, "ConnectorsPage");
        qmlRegisterType<SignInStep>(uri, 1, 0, "SignInStep");
        qmlRegisterType<HarnessStep>(uri, 1, 0, "HarnessStep");
        qmlRegisterType<HarnessGrid>(uri, 1, 0, "HarnessGrid");
        qmlRegisterType<KeyQuestion>(uri, 1, 0, "KeyQuestion");
        qmlRegisterType<RestartSessionsPage>(uri, 1, 0, "RestartSessionsPage");
        qmlRegisterType<UpdateCLIView>(uri, 1, 0, "UpdateCLIView");
        qmlRegisterType<HoverCard>(uri, 1, 0, "HoverCard");
        qmlRegisterType<MenuBarPage>(uri, 1, 0, "MenuBarPage");
        qmlRegisterType<FinishPage>(uri, 1, 0, "FinishPage");
        qmlRegisterType<MenuPreviewMeasure>(uri, 1, 0, "MenuPreviewMeasure");
        qmlRegisterType<ConnectorLogo>(uri, 1, 0, "ConnectorLogo");
        qmlRegisterType<PelmTile>(uri, 1, 0, "PelmTile");
        qmlRegisterType<IntroGlyph>(uri, 1, 0, "IntroGlyph");
        qmlRegisterType<PopoverOutline>(uri, 1, 0, "PopoverOutline");
        qmlRegisterType<StatusGaugeImage>(uri, 1, 0, "StatusGaugeImage");
        return true;
    }();
    (void)done;
}

} // namespace OnboardingViews
