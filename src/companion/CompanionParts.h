#pragma once

// The central model's sub-models, the one list of them, in the order they are made (each takes
// the ones before it in its constructor) and ended in the reverse. A SOURCE announces what it
// holds, a FOLLOWER what it makes of the sources (it follows them), a QUIET part nothing a view
// follows. SubModels holds them and walks the announcing ones; CompanionParts names them.
#define CORVANE_SUB_MODELS(SOURCE, FOLLOWER, QUIET)                                                \
    SOURCE(AppSettings, settings)                                                                  \
    SOURCE(Account, account)                                                                       \
    SOURCE(HistorySelection, selection)                                                            \
    SOURCE(CLIGateway, gateway)                                                                    \
    SOURCE(PanelState, panel)                                                                      \
    SOURCE(RestartController, restarts)                                                            \
    SOURCE(RefreshLoop, refreshLoop)                                                               \
    SOURCE(Workloads, workloads)                                                                   \
    SOURCE(ModelCatalogs, modelCatalogs)                                                           \
    SOURCE(HarnessActions, harnessActions)                                                         \
    /* Made before the menu sign-in, which calls it, so that it goes last. */                      \
    QUIET(SignInSheet, signInSheet)                                                                \
    SOURCE(MenuSignIn, menuSignIn)                                                                 \
    /* The sign-in folders, watched for a sign-in made outside the application. */                 \
    QUIET(SignInFolderWatch, signInWatch)                                                          \
    SOURCE(UsageReads, usage)                                                                      \
    SOURCE(SpendReads, spend)                                                                      \
    FOLLOWER(UsageCharts, charts)                                                                  \
    FOLLOWER(PanelRows, rows)                                                                      \
    /* The reads that write into the parts above and publish nothing of their own. */              \
    QUIET(WorkloadReads, workloadReads)                                                            \
    QUIET(RefreshReads, refreshReads)                                                              \
    QUIET(HistoryReads, history)

#define CORVANE_SUB_MODEL_DECLARE(Type, name) class Type;
CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_DECLARE, CORVANE_SUB_MODEL_DECLARE, CORVANE_SUB_MODEL_DECLARE)
#undef CORVANE_SUB_MODEL_DECLARE

class SubModels;

// The sub-models by name, handed out alike by the facade and by a view model's watch: their
// types are declared only, so a reader includes the headers of those it reads and is not rebuilt
// with the others'.
class CompanionParts {
public:
#define CORVANE_SUB_MODEL_ACCESSOR(Type, name) Type& name() const;
    CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_ACCESSOR, CORVANE_SUB_MODEL_ACCESSOR,
                       CORVANE_SUB_MODEL_ACCESSOR)
#undef CORVANE_SUB_MODEL_ACCESSOR

    // All of them, in the order they are made.
    virtual const SubModels& subModels() const = 0;

protected:
    ~CompanionParts() = default;
};
