/*
 * Checks how SearchSetupModel turns typed keys into service calls and window hooks. A test sets
 * the stored states and answers in Fake, builds a model through make(), types with edit() and
 * starts the work with submit(). Checks end on a later turn of the event loop, so their results
 * are read after settled(). The order of entries in fake.calls and hooks is part of what is
 * tested.
 */
#include "search/SearchSetupModel.h"

#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <map>
#include <qcorotimer.h>

namespace {

using State = VistrelKeys::State;
const VistrelSource current = VistrelSource::current;
const VistrelSource legacy = VistrelSource::legacy;

// Services that answer a check on the next turn of the event loop and write down every call.
struct Fake {
    std::map<VistrelSource::Case, State> states;
    std::map<QString, VistrelFailure> refusals; // by key; any other key is accepted
    bool saves = true;
    bool removes = true;
    QStringList calls;
    // Raised before the pause in check() and lowered after it, so two overlapping checks would
    // leave mostInFlight at 2.
    int inFlight = 0;
    int mostInFlight = 0;

    // The services hold a pointer to this object, so it must stay in place and outlive the models
    // built from it; as a fixture member it outlives the tests' local ones.
    SearchSetupModel::Services services() {
        SearchSetupModel::Services s;
        s.state = [this](VistrelSource source) -> std::optional<State> {
            const auto found = states.find(source.value());
            return found == states.end() ? std::nullopt : std::optional<State>(found->second);
        };
        s.problem = [this](QString key, VistrelSource source) {
            return check(key, source);
        };
        s.save = [this](const QString& key, VistrelSource source) {
            calls << "save " + source.rawValue() + " " + key;
            return saves;
        };
        s.remove = [this](VistrelSource source) {
            calls << "remove " + source.rawValue();
            return removes;
        };
        return s;
    }

    // Taken by value, because the key is used again after the pause, when a caller's string could
    // be gone.
    QCoro::Task<std::optional<VistrelFailure>> check(QString key, VistrelSource source) {
        calls << "check " + source.rawValue() + " " + key;
        mostInFlight = std::max(mostInFlight, ++inFlight);
        // The pause makes submit() return while the check is still open; the tests that edit or
        // submit again in between depend on it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        --inFlight;
        const auto refused = refusals.find(key);
        if (refused == refusals.end())
            co_return std::nullopt;
        co_return refused->second;
    }
};

class SearchSetupModelTest : public ::testing::Test {
protected:
    std::unique_ptr<SearchSetupModel> make(bool enabling) {
        auto model = std::make_unique<SearchSetupModel>(enabling, fake.services());
        model->finish = [this] {
            hooks << "finish";
        };
        model->close = [this] {
            hooks << "close";
        };
        model->keysChanged = [this] {
            hooks << "keys";
        };
        return model;
    }
    static bool settled(const SearchSetupModel& model) {
        return waitUntil([&] { return !model.checking(); });
    }

    Fake fake;
    QStringList hooks;
};

} // namespace

TEST_F(SearchSetupModelTest, ARowStartsFromTheStoredState) {
    fake.states = {{VistrelSource::current, State::saved},
                   {VistrelSource::legacy, State::rejected}};
    const auto model = make(false);
    EXPECT_TRUE(model->row(current)->saved);
    EXPECT_FALSE(model->row(current)->stopped);
    EXPECT_TRUE(model->row(legacy)->stopped);
    EXPECT_FALSE(model->row(legacy)->saved);
    // A rejected state counts as stopped and not as saved, so of the two stored states only one is
    // counted.
    EXPECT_EQ(model->savedCount(), 1);
    EXPECT_EQ(model->rows().front().source, current);
}

TEST_F(SearchSetupModelTest, NothingTypedCompletesTheWindow) {
    auto enabling = make(true);
    enabling->edit(legacy, " \n\t ");
    EXPECT_FALSE(enabling->hasInput());
    EXPECT_EQ(enabling->primaryTitle(), "Turn on Corvane Search");
    enabling->submit();
    // White space alone is no input, so no service is called. A window that enables search reports
    // "finish" before "close"; the editing one further down only closes.
    EXPECT_EQ(hooks, QStringList({"finish", "close"}));
    EXPECT_TRUE(fake.calls.isEmpty());

    hooks.clear();
    auto editing = make(false);
    EXPECT_EQ(editing->primaryTitle(), "Done");
    editing->edit(current, "vsk_");
    EXPECT_EQ(editing->primaryTitle(), "Save");
    editing->edit(current, "");
    editing->submit();
    EXPECT_EQ(hooks, QStringList({"close"}));
}

TEST_F(SearchSetupModelTest, KeysAreCheckedOneAfterTheOtherAndOnlyAcceptedOnesSaved) {
    fake.refusals.emplace("vsk_refused", VistrelFailure::rejected());
    auto model = make(true);
    model->edit(legacy, "  vsk_good\n");
    model->edit(current, "vsk_refused");
    model->submit();
    EXPECT_TRUE(model->row(current)->checking && model->row(legacy)->checking);
    model->submit(); // ignored while checking
    ASSERT_TRUE(settled(*model));
    // The legacy key was typed first but current is checked first: the rows' order decides. The
    // key goes out without its surrounding white space, and the save follows its own check.
    EXPECT_EQ(fake.calls, QStringList({"check current vsk_refused", "check legacy vsk_good",
                                       "save legacy vsk_good"}));
    EXPECT_EQ(fake.mostInFlight, 1);
    EXPECT_EQ(hooks, QStringList({"keys"})); // the window stays open on the refusal
    EXPECT_EQ(model->row(current)->problem,
              VistrelFailure::rejected().explanation(VistrelSource::current));
    EXPECT_EQ(model->row(current)->text, "vsk_refused");
    EXPECT_TRUE(model->row(legacy)->saved);
    // A saved key leaves its field, so the next submit() finds only the current row to check.
    EXPECT_EQ(model->row(legacy)->text, "");

    // Setting the same text keeps the problem; another text clears it.
    model->edit(current, "vsk_refused");
    EXPECT_TRUE(model->row(current)->problem);
    model->edit(current, "vsk_refusedX");
    EXPECT_FALSE(model->row(current)->problem);
    model->edit(current, "vsk_now_good");
    model->submit();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(hooks, QStringList({"keys", "keys", "finish", "close"}));
}

TEST_F(SearchSetupModelTest, AKeyOfTheWrongFormIsNotSentAndKeepsTheWindowOpen) {
    auto model = make(false);
    model->edit(current, "not a key");
    model->submit();
    EXPECT_EQ(model->row(current)->problem, "That isn\u2019t a Vistrel key. They start with vsk_.");
    // The form is judged inside submit() itself, so the outcome can be read at once, without
    // settled().
    EXPECT_FALSE(model->checking());
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_TRUE(hooks.isEmpty());

    // A key that cannot be stored keeps its text and says so.
    fake.saves = false;
    model->edit(current, "vsk_fine");
    model->submit();
    ASSERT_TRUE(settled(*model));
    // The check accepts this key; it is the failed save that sets the problem and leaves the row
    // unsaved.
    EXPECT_EQ(model->row(current)->problem, "The key couldn\u2019t be saved to your keyring.");
    EXPECT_EQ(model->row(current)->text, "vsk_fine");
    EXPECT_FALSE(model->row(current)->saved);
}

TEST_F(SearchSetupModelTest, EditingAKeyWhileItIsCheckedDropsTheResult) {
    auto model = make(true);
    model->edit(current, "vsk_first");
    model->submit();
    model->edit(current, "vsk_second");
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->row(current)->text, "vsk_second");
    EXPECT_FALSE(model->row(current)->problem);
    EXPECT_FALSE(model->row(current)->saved);
    // The fake accepts "vsk_first", yet no save follows, because the text changed during the
    // check. Without a result for "vsk_second" the window neither finishes nor closes.
    EXPECT_EQ(fake.calls, QStringList({"check current vsk_first"}));
    EXPECT_TRUE(hooks.isEmpty());
}

TEST_F(SearchSetupModelTest, RemovingAndItsFailure) {
    fake.states = {{VistrelSource::current, State::saved},
                   {VistrelSource::legacy, State::rejected}};
    fake.removes = false;
    auto model = make(false);
    model->remove(current);
    EXPECT_TRUE(model->row(current)->saved);
    EXPECT_EQ(model->row(current)->problem,
              "The key couldn\u2019t be removed from your keyring. Unlock it and try again.");
    model->submit(); // a problem without text does not hold the window
    EXPECT_EQ(hooks, QStringList({"close"}));

    fake.removes = true;
    hooks.clear();
    model->remove(current);
    EXPECT_FALSE(model->row(current)->saved);
    EXPECT_FALSE(model->row(current)->problem);
    // Only the successful removal tells of changed keys; the failed one left nothing but the later
    // "close" in the list.
    EXPECT_EQ(hooks, QStringList({"keys"}));
    model->remove(current); // nothing left to remove
    // Two, from the failed and the successful removal: the third call finds no saved key and does
    // not reach the service.
    EXPECT_EQ(fake.calls.count("remove current"), 2);

    // A stopped row takes a new key like an empty one; it then counts as saved.
    model->edit(legacy, "vsk_fresh");
    model->submit();
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(model->row(legacy)->saved);
    EXPECT_FALSE(model->row(legacy)->stopped);
    // Only legacy counts here, since the current key was removed above.
    EXPECT_EQ(model->savedCount(), 1);
}
