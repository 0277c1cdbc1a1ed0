/*
 * Adds the agent rows' view models and painted helpers to the QML module named by the caller, all
 * as version 1.0 and all creatable from QML. Nothing here prevents a second registration;
 * MenuViews::install() provides that by calling it from its run-once initialiser.
 */
#include "menu/agents/AgentViews.h"

#include "menu/agents/CleanHarnessRowModel.h"
#include "menu/agents/HarnessDetailModel.h"
#include "menu/agents/HarnessIconPulse.h"
#include "menu/agents/RestartRowModels.h"
#include "menu/agents/SoftGlow.h"
#include "menu/agents/TwoToneText.h"

#include <QQmlEngine>

namespace AgentViews {

void install(const char* uri) {
    qmlRegisterType<CleanHarnessRowModel>(uri, 1, 0, "CleanHarnessRowModel");
    qmlRegisterType<HarnessDetailModel>(uri, 1, 0, "HarnessDetailModel");
    qmlRegisterType<HarnessIconPulse>(uri, 1, 0, "HarnessIconPulse");
    qmlRegisterType<RestartSessionRowModel>(uri, 1, 0, "RestartSessionRowModel");
    qmlRegisterType<RestartAppControlModel>(uri, 1, 0, "RestartAppControlModel");
    qmlRegisterType<HarnessRowGroupModel>(uri, 1, 0, "HarnessRowGroupModel");
    qmlRegisterType<RestartPromptsModel>(uri, 1, 0, "RestartPromptsModel");
    qmlRegisterType<SoftGlow>(uri, 1, 0, "SoftGlow");
    qmlRegisterType<TwoToneText>(uri, 1, 0, "TwoToneText");
}

} // namespace AgentViews
