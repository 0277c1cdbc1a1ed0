/*
 * Holds the preview's pages as one table, where each page has a name and a list of named states.
 * Outside the prompt page, a state is a function that puts sample data into an onboarding model,
 * mostly through the access class, so no CLI is asked and no step is walked through. The functions
 * set only what their picture needs and leave the rest as the model has it, so they count on being
 * run on a newly made model. The order matters, because a page's first state is the one shown when
 * none is named. find looks a page up by name in this table.
 */
#include "app/OnboardingPreviewPages.h"

#include "app/OnboardingPreviewSamples.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingPreviewAccess.h"

namespace OnboardingPreviewPages {

namespace {

using namespace OnboardingPreviewSamples;
using Access = OnboardingPreviewAccess;
using Step = Onboarding::Step;
using CatalogCase = OnboardingCatalog::Case;

} // namespace

const std::vector<Page>& table() {
    // Puts the install state to ready for pages that come after the CLI is in place. The states
    // capture it by value because the table outlives this call.
    const auto ready = [](OnboardingModel& m) {
        Access::setInstall(m, OnboardingInstall::State::ready());
    };
    // Built on the first call and kept for the life of the process. find hands out pointers into
    // it, which stay good because the vector is const and never grows.
    static const std::vector<Page> pages{
        {QStringLiteral("intro"),
         {{"rise",
           [](OnboardingModel& m, const QDateTime& now) {
               // now is the time the caller passes in; in the preview it comes from the pinned
               // clock, so the intro stays at this moment. The intro states differ only in the
               // values that follow it.
               Access::setIntro(m, now, 0.6, false, std::nullopt);
           }},
          {"hold",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setIntro(m, now, 1.3, false, std::nullopt);
           }},
          {"waiting",
           [](OnboardingModel& m, const QDateTime& now) {
               // The one intro state that passes a last value; the others leave it empty.
               Access::setIntro(m, now, 3, false, 1.0);
           }},
          {"wipe",
           [](OnboardingModel& m, const QDateTime& now) {
               // The one intro state that passes true.
               Access::setIntro(m, now, 1.95, true, std::nullopt);
           }}}},
        {QStringLiteral("sign-in"),
         {{"signed-in",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
           }},
          {"signed-out",
           [ready](OnboardingModel& m, const QDateTime&) {
               // No account is set, and that absence is what makes this state differ from
               // "signed-in".
               ready(m);
               Access::setStep(m, Step::signIn);
           }},
          {"checking",
           [](OnboardingModel& m, const QDateTime&) {
               // Only the step is set, so the page shows the install state a new model starts
               // with. Calling ready here would turn it into "signed-out".
               Access::setStep(m, Step::signIn);
           }},
          {"installing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::installing(false));
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               // The reason travels inside the install state, whereas "terminal-failed" below
               // shows its text as a notice beside the state.
               Access::setInstall(m, OnboardingInstall::State::failed(QStringLiteral(
                                         "The installer finished, but pelm isn't in "
                                         "~/.local/bin. Retry, or install it in Terminal.")));
           }},
          {"missing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::missingCLI());
           }},
          {"missing-retrying",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               // A checking state that carries the missing-CLI state it retries from, so the page
               // can tell a retry from a first check.
               Access::setInstall(m, OnboardingInstall::State::checking().retry(
                                         OnboardingInstall::State::missingCLI()));
           }},
          {"terminal-failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               Access::setInstall(m, OnboardingInstall::State::missingCLI());
               // Set through the model's own public method, not the access class. The install
               // state stays at missing, since opening the terminal failed and not the install.
               m.setNotice(QStringLiteral("Cannot open Terminal: x-terminal-emulator quit as "
                                          "soon as it started (exit status 1)."));
           }},
          {"failed-managed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::signIn);
               // Uses both places for text at once: the reason in the install state and the advice
               // in the notice, so the page is seen with the two together.
               Access::setInstall(m, OnboardingInstall::State::failed(QStringLiteral(
                                         "The installer couldn't reach downloads.pelm.ai.")));
               m.setNotice(
                   QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
           }},
          {"waiting",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               // No progress value yet; "confirming" below makes the same call with Confirming in
               // its place, and that is the only difference between the two.
               Access::setSignIn(m, true, std::nullopt, false, false);
           }},
          {"confirming",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setSignIn(m, true, SignInProgress::Confirming, false, false);
           }},
          {"done",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
               // The sign-in no longer runs, so the first flag is false and the third true. The
               // account is set as well, so that the page has someone to show as signed in.
               Access::setSignIn(m, false, std::nullopt, true, false);
           }},
          {"not-approved",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::signIn);
               Access::setAccount(m, signedIn());
               // The account is signed in while the connectors still need authorization, so the
               // error below concerns the connectors alone and the page can offer to go on without
               // them.
               Access::setConnectors(m, true, ConnectorState::authorizationRequired, 2);
               Access::setSignInError(m, QStringLiteral("Connectors still weren't approved. Try "
                                                        "again, or continue without them."));
           }}}},
        {QStringLiteral("agents"),
         {{"list",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
           }},
          {"mixed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, mixedAgents(), {"claude-code", "desktop", "opencode"});
               // codex is left out of the ids above and passed here instead, so the picture has an
               // agent with a pending move that is not in the other set.
               Access::setPendingMoves(m, {"codex"});
           }},
          {"many",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, manyAgents(), {"claude-code", "pi", "hermes"});
           }},
          {"loading",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // No agent list is set, unlike in "none" and "error", which both set one
               // explicitly.
               Access::setHarnessesLoading(m);
           }},
          {"none",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // Passes one agent with its flag false and not an empty list, so "none" still has
               // an agent to work from. The empty list is what "error" uses.
               Access::setHarnesses(m, {agent("codex", "Codex", false)}, {});
           }},
          {"error",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // The list is set to empty along with the error, so the message does not stand
               // beside agents from a look that failed.
               Access::setHarnesses(m, {}, {});
               Access::setHarnessesError(m, QStringLiteral("Couldn't look for coding agents. "
                                                           "The CLI took too long to answer."));
           }},
          {"connectors",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code"});
               // The agents are there as in "list", with one id fewer; the connectors' state is
               // what this picture is about.
               Access::setConnectors(m, false, ConnectorState::cliRequired, 0);
           }},
          {"stalled",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, mixedAgents(), {"claude-code", "desktop"});
               // The setup counts as running while Claude is still being waited on to quit, so
               // both have to be set for the stalled picture.
               Access::setSetup(m, {OnboardingSetup::Case::running, {}}, false);
               Access::setQuitting(m, {QStringLiteral("Claude")}, true);
           }},
          {"failed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
               Access::setSetup(m,
                                {OnboardingSetup::Case::failed,
                                 QStringLiteral("Codex didn't take the new settings.")},
                                false);
               // The results agree with the message above: Claude Code took its settings and Codex
               // did not. When one changes, the other has to change with it, and the ids have to
               // be among those given to setHarnesses.
               Access::setResults(m, {{"claude-code", true}, {"codex", false}});
           }},
          {"progress",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, sampleAgents(), {"claude-code", "codex"});
               Access::setSetup(m, {OnboardingSetup::Case::running, {}}, true);
               // The second set is a part of the first: of the two agents being set up,
               // claude-code is in both and codex only in the first, so the picture shows the work
               // half way.
               Access::setProgress(m, {"claude-code", "codex"}, {"claude-code"});
           }},
          {"key",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // The argument of keyedAgents sets this state apart from "key-one", which passes 1
               // and chooses two ids where this one chooses four.
               Access::setHarnesses(m, keyedAgents(3), {"claude-code", "codex", "opencode", "pi"});
               // Names codex, which is also among the ids chosen above.
               Access::setAskingKey(m, {{"codex"}, false});
           }},
          {"key-one",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setHarnesses(m, keyedAgents(1), {"claude-code", "pi"});
               Access::setAskingKey(m, {});
           }},
          {"restarts",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // Kept in a local so that the ids below come from the same list the model is given.
               // The sample needs at least two sessions, as the first two are indexed without a
               // check.
               const std::vector<AgentSession> sessions = sampleSessions();
               // The first session and the second go into different arguments, so one picture
               // shows sessions at two different points of restarting.
               Access::setRestarts(m, sessions, sessions[0].id(), {sessions[1].id()}, std::nullopt);
           }},
          {"restarts-one",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // The same page with only the first sample session and nothing begun, for the look
               // of a single row.
               Access::setRestarts(m, {sampleSessions()[0]}, std::nullopt, {}, std::nullopt);
           }},
          {"update",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               Access::setCLIUpdate(m, true, {});
           }},
          {"update-failed",
           [ready](OnboardingModel& m, const QDateTime&) {
               ready(m);
               Access::setStep(m, Step::harnesses);
               // The same flag as in "update", with a failed case and its reason in place of the
               // default one.
               Access::setCLIUpdate(
                   m, true,
                   {OnboardingCLIUpdate::Case::failed,
                    QStringLiteral("The installer couldn't reach downloads.pelm.ai.")});
           }}}},
        {QStringLiteral("connectors"),
         {{"loaded",
           [](OnboardingModel& m, const QDateTime&) {
               // The connectors states do not call ready, so the install state stays as the model
               // has it; the catalogue is set directly and no CLI is needed to fill it.
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
           }},
          {"loading",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, {}, {CatalogCase::loading, {}});
           }},
          {"waiting",
           [](OnboardingModel& m, const QDateTime& now) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
               // slack waits from now, and with the pinned clock the wait does not grow older
               // while the preview stands open. A different connector is marked as working on the
               // next line, so one picture shows both.
               Access::setCatalogWaiting(m, {{QStringLiteral("slack"), now}});
               Access::setCatalogWorking(m, {QStringLiteral("github")});
           }},
          {"notice",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
               // The catalogue stays loaded, since one connector failing leaves the rest of the
               // list usable; a catalogue that could not be read is the "failed" state.
               Access::setCatalogNotice(m, QStringLiteral("Slack didn't connect. Try again."));
           }},
          {"many",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               Access::setCatalog(m, manyConnectors(), {CatalogCase::loaded, {}});
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::connectors);
               // An empty catalogue with the reason inside its state, where "loading" has an empty
               // one without text.
               Access::setCatalog(m, {},
                                  {CatalogCase::failed,
                                   QStringLiteral("The CLI took too long to answer. Try again.")});
           }}}},
        {QStringLiteral("connectors-only"),
         {{"loaded",
           [](OnboardingModel& m, const QDateTime&) {
               // No step is set on this page. The preview makes its model with the connectors-only
               // flag, chosen by this page's name, so a caller of apply has to pass a model made
               // the same way.
               Access::setCatalog(m, sampleCatalog(), {CatalogCase::loaded, {}});
           }},
          {"failed",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setCatalog(
                   m, {}, {CatalogCase::failed, QStringLiteral("Pelm CLI isn't installed.")});
           }}}},
        {QStringLiteral("menu-bar"),
         {{"default",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::menuBar);
           }},
          {"adding",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::menuBar);
               // The flag is true here and false in the finish page's "closing", matching an end
               // that adds the menu bar and one that does not.
               Access::setFinishing(m, true);
           }}}},
        {QStringLiteral("finish"),
         {{"default",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::finish);
           }},
          {"closing",
           [](OnboardingModel& m, const QDateTime&) {
               Access::setStep(m, Step::finish);
               // Finishing without the menu bar, the counterpart of "adding" above.
               Access::setFinishing(m, false);
           }}}},
        {QStringLiteral("prompt"),
         {{"ask", {}}, {"approval", {}}, {"failed", {}}, {"hidden", {}}, {"other-display", {}}},
         true},
    };
    // The prompt page, last in the table, holds empty functions and sets the prompt flag: its
    // states are only names for showPrompt to tell apart, and callers have to test the flag before
    // calling a state's function.
    return pages;
}

// The name has to match exactly, including case. An unknown name gives null, which callers test
// for before using the page.
const Page* find(const QString& name) {
    for (const Page& page : table())
        if (page.name == name)
            return &page;
    return nullptr;
}

} // namespace OnboardingPreviewPages
