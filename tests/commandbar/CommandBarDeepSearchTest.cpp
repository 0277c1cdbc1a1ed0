// The Deep Search conversation of the command bar's model, with an engine answered by hand.
#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "commandbar/CommandBarModel.h"
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearch.h"
#include "deepsearch/EngineSetUp.h"
#include "deepsearch/LocalDeepSearch.h"
#include "platform/UserDefaults.h"
#include "support/FakeScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

using Phase = DeepSearchMessage::Phase;
using Role = DeepSearchMessage::Role;

// Running keys, the sessions an answer names and the row ids are compared in this form: key("a")
// is "claude-code:a".
QString key(const char* id) {
    return QStringLiteral("claude-code:") + id;
}

// A command bar model whose surroundings are under the test's control: time moved by hand, a
// scripted engine and recorded telemetry. Passing engines or setUp replaces the scripted engine or
// the set-up that fails. The callbacks capture this, so the object has to stay where it was built.
struct DeepBar {
    explicit DeepBar(bool available = true,
                     std::function<std::shared_ptr<DeepSearchEngine>()> engines = {},
                     std::function<bool()> setUp = {}) {
        for (const char* id : {"a", "b", "c"})
            sessions.add({.id = id, .title = QString("Session ") + id});
        // The one session whose title holds the words "refund webhook", which makes it the match
        // when the keyword engine is asked about them.
        sessions.add({.id = "w", .title = "Fix the refund webhook", .updated = 1600000000});
        CommandBarModel::Services s;
        // Clock and scheduler come from one object, so advance() moves both together.
        s.clock = &time.clock();
        s.scheduler = &time;
        s.runningKeys = [] {
            return QSet<QString>{key("b")};
        };
        s.record = [this](const QString& action, const TelemetryFields& fields, TelemetryLevel) {
            recorded.emplace_back(action, fields);
        };
        s.sendChatKeycap = [] {
            return QStringLiteral(">");
        };
        // Refreshing, summarising and syncing do nothing here, so the index holds just the
        // sessions added above.
        s.refreshIndex = [](SessionIndex&) {
        };
        s.writeSummaries = [](SessionIndex&) {
        };
        s.syncVistrel = [](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
            co_return false;
        };
        s.deepSearchEngine = engines ? engines : [this] {
            ++engineCalls;
            return engine;
        };
        // No set-up succeeds unless the test runs one of its own.
        s.setUpDeepSearch = setUp ? setUp : [] {
            return false;
        };
        model = std::make_unique<CommandBarModel>(*sessions.index, available, s);
        // Opened once, so the running sessions are known.
        model->open();
        // The running marks can arrive after open() returns. Without this wait a test could still
        // find "b" shown as not running.
        waitUntil([&] {
            const auto& rows = model->rows();
            return std::any_of(rows.begin(), rows.end(),
                               [](const auto& row) { return row.running; });
        });
        // Tests compare the whole list of events, so whatever opening the bar recorded must not be
        // in it.
        recorded.clear();
    }
    // Work in flight could come back to objects that are already gone, so events are processed
    // until the model is idle before the members are destroyed.
    ~DeepBar() {
        waitUntil([&] {
            QCoreApplication::processEvents();
            return model->idle();
        });
    }

    // Asks a first or a later question alike: from quick search enter() opens the conversation and
    // sends what is in the field, and inside the conversation ask() does so. The field is filled
    // first because both take the question from there.
    void ask(const QString& question) {
        model->setQuery(question);
        if (model->mode() == CommandBarModel::Mode::Quick)
            model->deep()->enter();
        else
            model->deep()->ask();
    }
    // search counts the questions that reached the engine from 0, failed and stopped ones
    // included. at() throws when that question never got there.
    void answer(const QString& text, std::vector<DeepSearchResult> results,
                std::size_t search = 0) {
        engine->searches.at(search)->onEvent(
            DeepSearchEvent::answer(text, std::move(results), "Searched this computer"));
        // The named sessions are looked up off the main thread.
        waitUntil([&] {
            QCoreApplication::processEvents();
            return model->idle();
        });
    }
    QStringList rowIDs() const {
        QStringList ids;
        for (const auto& row : model->rows())
            ids << row.id();
        return ids;
    }
    // One entry per event, in order, with the outcome behind a colon where the event has one, as
    // in "deep_search:answered".
    QStringList outcomes() const {
        QStringList out;
        for (const auto& [action, fields] : recorded)
            out << (fields.count("outcome") ? action + ":" + *fields.at("outcome").string()
                                            : action);
        return out;
    }

    TestIndex sessions;
    FakeScheduler time;
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    int engineCalls = 0;
    std::vector<std::pair<QString, TelemetryFields>> recorded;
    // Declared last so that it is destroyed first, while the index, the scheduler and the recorder
    // its services refer to still exist.
    std::unique_ptr<CommandBarModel> model;
};

TEST(CommandBarDeepSearch, EnteringWithAQuestionStartsAConversationAndBlankTextOnlyShowsTheOldOne) {
    DeepBar bar;
    bar.ask("where did I fix the redirect");
    // A question adds two messages at once: the person's, and the agent's in the working phase,
    // which the answer later fills. Ids start at 1. The reply to question n, counted from 0, is
    // therefore thread()[2n + 1].
    ASSERT_EQ(bar.model->deep()->thread().size(), 2u);
    EXPECT_EQ(
        bar.model->deep()->thread()[0],
        (DeepSearchMessage{1, Role::person, "where did I fix the redirect", Phase::done, {}, {}}));
    EXPECT_EQ(
        bar.model->deep()->thread()[1],
        (DeepSearchMessage{2, Role::agent, "Searching your sessions", Phase::working, {}, {}}));
    EXPECT_TRUE(bar.model->query().isEmpty());
    EXPECT_TRUE(bar.model->deep()->working());
    // Remembered in the user defaults; opening the bar prepares the engine only when this is set,
    // as the warming test below shows.
    EXPECT_EQ(UserDefaults::standard().boolValue("commandBarUsedDeepSearch"), true);
    bar.answer("Found it.", {{key("a"), "why"}});
    bar.model->deep()->leave();

    // Blank text is no question: enter() brings back the old conversation with its rows, leaves
    // the field alone and sends nothing, so the engine still has one search.
    bar.model->setQuery("   ");
    bar.model->deep()->enter();
    EXPECT_EQ(bar.model->query(), "   ");
    EXPECT_EQ(bar.model->deep()->thread().size(), 2u);
    EXPECT_EQ(bar.rowIDs(), QStringList{key("a")});
    EXPECT_EQ(bar.engine->searches.size(), 1u);

    bar.model->deep()->leave();
    bar.model->setQuery("a new question");
    bar.model->deep()->enter();
    EXPECT_EQ(bar.model->deep()->thread().size(), 2u); // the old conversation made way
    EXPECT_EQ(bar.model->deep()->thread()[0].text, "a new question");
}

TEST(CommandBarDeepSearch, ANewQuestionStopsTheOneWorkingAndItsAnswerIsLeftOutOfTheHistory) {
    DeepBar bar;
    bar.ask("first");
    bar.answer("One.", {});
    bar.ask("second");
    // The second question fails and the fourth stops the third, so the first is the only one with
    // an answer.
    bar.engine->searches[1]->onEvent(DeepSearchEvent::failed("Deep Search took too long."));
    bar.ask("third");
    bar.ask("fourth");
    // A reference to the model's own thread, so the later checks through it see the changes made
    // after this line.
    const auto& thread = bar.model->deep()->thread();
    ASSERT_EQ(thread.size(), 8u);
    // Index 5 is the reply to the third question (2 * 2 + 1), index 7 the reply to the fourth.
    EXPECT_EQ(thread[5].text, "Stopped.");
    EXPECT_EQ(thread[5].phase, Phase::stopped);
    EXPECT_EQ(thread[7].id, 8);
    EXPECT_TRUE(bar.engine->searches[2]->cancelled);
    // A status line for the stopped question changes nothing.
    bar.engine->searches[2]->onEvent(DeepSearchEvent::status("Searching for \u201Cx\u201D"));
    EXPECT_EQ(thread[5].text, "Stopped.");
    // Failed and stopped questions are left out together with their replies, so the fourth goes
    // out with a single earlier turn.
    EXPECT_EQ(bar.engine->searches[3]->history,
              (std::vector<DeepSearchTurn>{{"first", "One.", {}}}));
    // Entering is recorded once for the conversation. The stop of the third question comes before
    // the fourth is submitted, and the fourth has no outcome yet because it is still working.
    EXPECT_EQ(bar.outcomes(),
              (QStringList{"deep_search_entered", "deep_search_submitted", "deep_search:answered",
                           "deep_search_submitted", "deep_search:failed", "deep_search_submitted",
                           "deep_search:stopped", "deep_search_submitted"}));
    bar.model->deep()->stop();
    EXPECT_FALSE(bar.model->deep()->working());
    EXPECT_EQ(thread[7].text, "Stopped.");
}

// A failed question comes back into the emptied field, so that Return asks it again; an answer,
// or words typed meanwhile, leave the field as it is.
TEST(CommandBarDeepSearch, AFailedQuestionIsBackInTheFieldToAskAgain) {
    DeepBar bar;
    bar.ask("where did I fix the redirect");
    EXPECT_EQ(bar.model->query(), "");
    bar.engine->searches[0]->onEvent(DeepSearchEvent::failed("Deep Search took too long."));
    EXPECT_EQ(bar.model->query(), "where did I fix the redirect");
    bar.model->deep()->ask();
    ASSERT_EQ(bar.engine->searches.size(), 2u);
    EXPECT_EQ(bar.engine->searches[1]->question, "where did I fix the redirect");

    bar.model->setQuery("and the login page");
    bar.engine->searches[1]->onEvent(DeepSearchEvent::failed("Deep Search took too long."));
    EXPECT_EQ(bar.model->query(), "and the login page");
    bar.model->deep()->ask();
    // The words typed during the second search became the third question, hence index 2.
    bar.answer("Here.", {}, 2);
    EXPECT_EQ(bar.model->query(), "");
}

TEST(CommandBarDeepSearch, AnAnswerBecomesCardsOfKnownSessionsWithAFootnoteAndTheFirstSelected) {
    DeepBar bar;
    bar.ask("first");
    // 4230 ms on the fake clock show up in the footnote as "4.2s", with one decimal.
    bar.time.advance(std::chrono::milliseconds(4230));
    // The empty text makes the model supply a sentence of its own. "gone" is not in the index, so
    // three named sessions give two cards.
    bar.answer("", {{key("a"), "opening"}, {key("gone"), "removed"}, {key("b"), "running"}});
    const DeepSearchMessage& answer = bar.model->deep()->thread()[1];
    EXPECT_EQ(answer.text, "These are the closest matches.");
    EXPECT_EQ(answer.footnote, "Searched this computer \u00B7 4.2s");
    ASSERT_EQ(answer.sessions.size(), 2u);
    EXPECT_EQ(answer.sessions[0].title, "Session a");
    EXPECT_EQ(answer.sessions[0].detail, "opening");
    EXPECT_FALSE(answer.sessions[0].running);
    EXPECT_TRUE(answer.sessions[1].running);
    EXPECT_EQ(bar.rowIDs(), (QStringList{key("a"), key("b")}));
    EXPECT_EQ(bar.model->selection(), key("a"));

    // A later answer naming a card again moves it to its newer place.
    bar.ask("second");
    bar.answer("Here.", {{key("a"), ""}, {key("c"), ""}}, 1);
    // The rows join the cards of both answers: a and b from the first, a and c from the second. a
    // is listed once, behind b.
    EXPECT_EQ(bar.rowIDs(), (QStringList{key("b"), key("a"), key("c")}));
    EXPECT_EQ(bar.model->selection(), key("a"));

    bar.ask("third");
    // The engine names one session, but it is unknown. With no card left, the supplied sentence
    // says that nothing matches.
    bar.answer("", {{key("gone"), ""}}, 2);
    EXPECT_EQ(bar.model->deep()->thread()[5].text, "Nothing in your sessions matches that.");
    EXPECT_TRUE(bar.model->deep()->thread()[5].sessions.empty());
    EXPECT_EQ(bar.model->selection(), key("a")); // kept: still among the rows
}

TEST(CommandBarDeepSearch, OpeningWarmsTheEngineOnceUsedAndTakesUpTheAgentEngine) {
    auto local = std::make_shared<LocalDeepSearch>();
    auto scripted = std::make_shared<ScriptedEngine>();
    std::shared_ptr<DeepSearchEngine> next = local;
    // The lambda holds next by reference, so assigning to next changes which engine the model is
    // offered at its following open().
    DeepBar bar(true, [&] { return next; });
    EXPECT_EQ(&bar.model->deep()->engine(), local.get());
    next = scripted;
    bar.model->open();
    EXPECT_EQ(&bar.model->deep()->engine(), scripted.get());
    // This relies on the user defaults starting without the flag, which an asked question would
    // have set.
    EXPECT_EQ(scripted->prepared, 0);
    UserDefaults::standard().setBool("commandBarUsedDeepSearch", true);
    // Offers yet another engine, so that the check after open() can tell keeping the current one
    // from replacing it.
    next = std::make_shared<ScriptedEngine>();
    bar.model->open();
    EXPECT_EQ(&bar.model->deep()->engine(), scripted.get()); // an agent engine is kept
    EXPECT_EQ(scripted->prepared, 1);
}

TEST(CommandBarDeepSearch, NothingHappensOutsideQuickSearchOrWithoutDeepSearchOrWithoutWords) {
    // Without Deep Search, enter() leaves the mode at Quick and ask() reaches no engine, even with
    // words in the field.
    DeepBar unavailable(false);
    unavailable.model->setQuery("question");
    unavailable.model->deep()->enter();
    EXPECT_EQ(unavailable.model->mode(), CommandBarModel::Mode::Quick);
    unavailable.model->deep()->ask();
    EXPECT_TRUE(unavailable.engine->searches.empty());
    EXPECT_FALSE(unavailable.model->canSend());

    DeepBar bar;
    // Entering with an empty field is allowed but leaves nothing to send, and a field of blanks
    // and a newline counts as empty too.
    bar.model->deep()->enter();
    EXPECT_FALSE(bar.model->canSend());
    bar.model->setQuery(" \n ");
    bar.model->deep()->ask();
    EXPECT_TRUE(bar.model->deep()->thread().empty());
    // The single event expected below comes from the enter() above, made while opensSessions still
    // had its initial value. The question asked after this line records nothing.
    bar.model->opensSessions = false;
    bar.ask("counted nowhere");
    EXPECT_TRUE(bar.outcomes() == QStringList{"deep_search_entered"});
}

TEST(CommandBarDeepSearch, TheKeywordEngineAnswersThroughTheModel) {
    DeepBar bar(true, [] { return std::make_shared<LocalDeepSearch>(); });
    bar.ask("the refund webhook");
    ASSERT_TRUE(waitUntil([&] { return !bar.model->deep()->working(); }));
    const DeepSearchMessage& answer = bar.model->deep()->thread()[1];
    EXPECT_EQ(answer.text, DeepSearch::wordless(true));
    // The engine supplies the first part of the footnote, and the time taken follows the dot. The
    // check stops short of the time.
    EXPECT_TRUE(answer.footnote.startsWith(LocalDeepSearch::notSetUp() + " \u00B7 "));
    EXPECT_EQ(bar.model->selection(), key("w"));
}

} // namespace

// A new install has no engine settings yet: the first question sets the agent engine up through
// the CLI and goes to it. Where the set-up fails the keyword engine answers, and the question
// after it does not try again while the set-up holds off.
TEST(CommandBarDeepSearch, TheFirstQuestionSetsTheAgentEngineUpItself) {
    struct Case {
        const char* name;
        bool cli;
    };
    for (const Case& c : {Case{"signed in", true}, Case{"no CLI", false}}) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so settings written in the first cannot make the
        // second look set up.
        const QString folder = TestEnvironment::home() + "/" + c.name + "/deep-search/agent";
        // Atomic so that the lookup may be counted on another thread than the one that reads the
        // total.
        std::atomic<int> located = 0;
        // Starts from the standard services and replaces the CLI lookup alone; the rest of the
        // set-up is the real one.
        EngineSetUp::Services services = EngineSetUp::standard();
        services.locateCLI = [&]() -> std::optional<ResolvedCLI> {
            ++located;
            if (!c.cli)
                return std::nullopt;
            ResolvedCLI cli;
            cli.path = TestEnvironment::pelm();
            cli.searchPath = "/usr/bin:/bin";
            return cli;
        };
        // One object serves both questions of a case, which the hold-off after a failure needs. It
        // is declared before the bar and so outlives the work that the bar's destructor waits for.
        EngineSetUp setUp(services);
        auto agent = std::make_shared<ScriptedEngine>();
        // As the app chooses: the agent engine once its settings are written.
        DeepBar bar(
            true,
            [&]() -> std::shared_ptr<DeepSearchEngine> {
                // The settings in the folder decide: before the set-up has written them this gives
                // the keyword engine, afterwards the scripted agent.
                if (AgentDeepSearch::configuredBaseURL(folder))
                    return agent;
                return std::make_shared<LocalDeepSearch>();
            },
            [&] { return setUp.setUp(folder); });
        bar.ask("the refund webhook");
        if (c.cli) {
            // The question waits for the set-up and then goes to the agent engine. The set-up
            // works through the CLI, so the limit is a generous minute.
            ASSERT_TRUE(
                waitUntil([&] { return agent->searches.size() == 1; }, std::chrono::seconds(60)));
            EXPECT_EQ(agent->searches[0]->question, "the refund webhook");
            EXPECT_EQ(&bar.model->deep()->engine(), agent.get());
            continue;
        }
        // Without a CLI the set-up fails, yet the question is not lost: the keyword engine answers
        // it in the same message, at index 1.
        ASSERT_TRUE(waitUntil([&] { return !bar.model->deep()->working(); }));
        EXPECT_TRUE(bar.model->deep()->thread()[1].footnote.startsWith(LocalDeepSearch::searched));
        EXPECT_EQ(located, 1);
        bar.ask("and the retries");
        ASSERT_TRUE(waitUntil([&] { return !bar.model->deep()->working(); }));
        EXPECT_TRUE(bar.model->deep()->thread()[3].footnote.startsWith(LocalDeepSearch::searched));
        // The total still being 1 shows that the second question, answered at index 3, did not
        // look for the CLI again.
        EXPECT_EQ(located, 1); // held off
        EXPECT_TRUE(agent->searches.empty());
    }
}
