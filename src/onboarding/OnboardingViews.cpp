/*
 * Installs the fonts and then registers the C++ types that the onboarding QML names, all under one
 * module URI and version. It has to run before the engine loads QML that imports the module,
 * because names that are not registered do not resolve. The work sits in the initializer of a
 * function-local static, and the guard the language puts on that static is what makes repeated
 * calls harmless.
 */
#include "onboarding/OnboardingViews.h"

#include "onboarding/agents/HarnessGrid.h"
#include "onboarding/agents/HarnessStep.h"
#include "onboarding/agents/KeyQuestion.h"
#include "onboarding/agents/RestartSessionsPage.h"
#include "onboarding/agents/UpdateCLIView.h"
#include "onboarding/connectors/ConnectorLogo.h"
#include "onboarding/connectors/ConnectorsPage.h"
#include "onboarding/kit/HoverCard.h"
#include "onboarding/kit/PelmTile.h"
#include "onboarding/login/LoginPromptModel.h"
#include "onboarding/menubar/FinishPage.h"
#include "onboarding/menubar/MenuBarPage.h"
#include "onboarding/menubar/MenuPreviewMeasure.h"
#include "onboarding/menubar/PopoverOutline.h"
#include "onboarding/menubar/StatusGaugeImage.h"
#include "onboarding/signin/SignInStep.h"
#include "onboarding/window/IntroGlyph.h"
#include "onboarding/window/OnboardingCanvas.h"
#include "resources/Fonts.h"

#include <QQmlEngine>

namespace OnboardingViews {

void install() {
    // C++ runs this initializer on the first call and makes concurrent callers wait for it; the
    // bool exists just to carry that guard.
    static const bool done = [] {
        Fonts::install();
        const char* uri = "Corvane.Onboarding";
        // QML can refer to this type, for its enums or as a property type, but an attempt to
        // create one fails with the given text.
        qmlRegisterUncreatableType<OnboardingCanvas>(uri, 1, 0, "OnboardingCanvas",
                                                     QStringLiteral("made by the window"));
        qmlRegisterUncreatableType<LoginPromptModel>(uri, 1, 0, "LoginPromptModel",
                                                     QStringLiteral("made by the prompt"));
        // From here on QML creates the objects itself, so these types need a constructor that
        // works without arguments.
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
