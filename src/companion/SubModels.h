#pragma once

#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionParts.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/MenuSignIn.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/ReadScope.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "companion/SignInFolderWatch.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "sessions/RestartController.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class PreviewSource;
struct CompanionHooks;
struct CompanionServices;
struct ModelLife;

// The central model's sub-models: made in the order of what each takes from the ones before it,
// ended in the reverse, as CompanionParts lists them. Each takes the others it needs in its
// constructor; a lower one that has news for a higher one announces it and the higher one
// listens. The rows' and charts' follow connections and every CompanionWatch walk
// forEachAnnouncing(). What the facade keeps of its own (the panel shown, sleep, quit, the shell's
// hooks) is read here by reference. Main thread only.
class SubModels {
public:
    struct Inputs {
        const CompanionServices& services;
        const ModelLife& life;
        const CompanionHooks& hooks;
        std::optional<QString> cliOverride; // --cli
        // The preview's answers in place of the reads; none in the live model.
        const PreviewSource* preview = nullptr;
        // The app's state folder: the day's snapshot and spend, the settings-change ledger.
        QString directory;
        // What a restored cache is measured against.
        QDateTime launchedAt;
    };

    explicit SubModels(const Inputs& in);
    ~SubModels();

    // Every sub-model that announces what it holds, then the two that follow them: f(model).
#define CORVANE_SUB_MODEL_VISIT(Type, name) f(*name);
#define CORVANE_SUB_MODEL_SKIP(Type, name)
    template <typename F> void forEachSource(F&& f) const {
        CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_VISIT, CORVANE_SUB_MODEL_SKIP, CORVANE_SUB_MODEL_SKIP)
    }
    template <typename F> void forEachAnnouncing(F&& f) const {
        forEachSource(f);
        CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_SKIP, CORVANE_SUB_MODEL_VISIT, CORVANE_SUB_MODEL_SKIP)
    }
#undef CORVANE_SUB_MODEL_VISIT
#undef CORVANE_SUB_MODEL_SKIP

    // What the reads share.
    ReadScope scope;
#define CORVANE_SUB_MODEL_MEMBER(Type, name) std::unique_ptr<Type> name;
    CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_MEMBER, CORVANE_SUB_MODEL_MEMBER, CORVANE_SUB_MODEL_MEMBER)
#undef CORVANE_SUB_MODEL_MEMBER

private:
    void makeGateway(const Inputs& in);
    void makeRestartController(const Inputs& in);
    void makeRefreshLoop(const Inputs& in);
    void makeModelCatalogs(const Inputs& in);
    void makeHarnessActions(const Inputs& in);
    void makeMenuSignIn(const Inputs& in);
    void makeSignInWatch(const Inputs& in);
    void makeReads(const Inputs& in);
    void follow();
    // Fills the services that HarnessActions, MenuSignIn and ModelCatalogs take alike.
    template <typename Services> void shareWithEngine(const Inputs& in, Services& s);
};
