/*
 * Drives the key question page over a real onboarding model and checks which answer is selected,
 * what the rows say and which key each agent ends up on. The model's key choice is the state
 * behind it: choose() and toggleKey() change it, and the answers, the key diagram and the shared
 * flag are read back after each step. The first two tests work through Question, which wires
 * model, canvas and page together. The last one calls the static functions on a hand-built State,
 * so it needs no model.
 */
#include "onboarding/agents/KeyQuestionModel.h"

#include "OnboardingFixture.h"
#include "OnboardingModelTestAccess.h"
#include "onboarding/window/OnboardingCanvasModel.h"

#include <gtest/gtest.h>

namespace {

using Access = OnboardingModelTestAccess;
using KeyChoice = HarnessSetup::KeyChoice;

// A connected row has an endpoint and a masked key, whose visible end after the ellipsis (7f3c) is
// what the answers quote. An unconnected row has neither, so it counts as still to connect.
Harness agent(const QString& id, bool connected = false) {
    Harness h;
    h.harness = id;
    h.name = id == "claude-code" ? "Claude Code" : id.toUpper();
    h.installed = true;
    h.connected = connected;
    if (connected) {
        h.endpoint = "https://api.corvane.pelm.ai/v1";
        h.apiKey = "sk-pelm\u20267f3c";
    }
    return h;
}

// The key question over a live model whose one saved key belongs to an agent already set up,
// with `agents` still to connect.
struct Question {
    // The order of these members matters: the model comes from the fixture, the canvas refers to
    // the model, and the page is given a pointer to the canvas. Destruction runs the other way, so
    // the page goes first.
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    OnboardingCanvasModel canvas{m, false, {}};
    KeyQuestionModel page;

    explicit Question(const QStringList& agents) {
        std::vector<Harness> rows{agent("pi", true)};
        std::set<QString> selected{"pi"};
        for (const QString& id : agents) {
            rows.push_back(agent(id));
            selected.insert(id);
        }
        // Rows and selection are in place before the canvas is attached, so the page starts from
        // the finished plan.
        Access::setHarnesses(m, rows);
        Access::setSelected(m, selected);
        page.setCanvas(&canvas);
    }
    QStringList titles() const {
        QStringList out;
        for (const KeyAnswerValue& a : page.answers())
            out << a.title;
        return out;
    }
    // No value means that the current choice matches none of the rows, which happens when agents
    // are split between new and saved keys.
    std::optional<int> selected() const {
        const QList<KeyAnswerValue> answers = page.answers();
        for (int i = 0; i < answers.size(); ++i)
            if (answers[i].selected)
                return i;
        return std::nullopt;
    }
    QString detail(int row) const { return page.answers()[row].detail; }
    QList<bool> saved() const {
        QList<bool> out;
        for (const KeyDiagramKeyValue& k : page.keys())
            out << k.saved;
        return out;
    }
};

TEST(KeyQuestionModel, OneAgentChoosesBetweenANewKeyAndTheSavedOne) {
    Question q({"claude-code"});
    EXPECT_EQ(q.page.title(), "Which key should Claude Code use?");
    EXPECT_EQ(q.titles(), (QStringList{"Create a new key", "Use my saved key"}));
    EXPECT_EQ(q.detail(0), "A fresh key just for Claude Code. You can revoke it any time.");
    EXPECT_EQ(q.detail(1),
              "Connect Claude Code with the key ending in 7f3c saved on this computer.");
    EXPECT_EQ(q.page.caption(), " ");
    EXPECT_EQ(q.selected(), 0);
    EXPECT_EQ(q.saved(), (QList<bool>{false}));

    // Tapping the key moves it to the saved one, and the saved row follows.
    q.page.toggleKey("claude-code");
    // The first part of a KeyChoice names the agents on the saved key, the second tells whether
    // the new key is shared by all.
    EXPECT_EQ(q.m.agents().keyChoice(), (KeyChoice{{"claude-code"}, false}));
    EXPECT_EQ(q.selected(), 1);
    EXPECT_EQ(q.detail(1), "Key ending in 7f3c");
    EXPECT_EQ(q.saved(), (QList<bool>{true}));
    // The second row of one agent is the saved key's, not "One new key for all".
    q.page.choose(0);
    q.page.choose(1);
    EXPECT_EQ(q.m.agents().keyChoice(), (KeyChoice{{"claude-code"}, false}));
}

TEST(KeyQuestionModel, ThreeAgentsMoveBetweenOwnSharedAndSavedKeys) {
    Question q({"claude-code", "codex", "opencode"});
    EXPECT_EQ(q.page.title(), "Which key should agents use?");
    EXPECT_EQ(q.titles(),
              (QStringList{"New key for each agent", "One new key for all", "Use my saved key"}));
    EXPECT_EQ(q.page.caption(),
              "Tap a key to switch an agent between a new key and your saved one.");
    EXPECT_EQ(q.detail(2), "Reuses the key ending in 7f3c saved on this computer.");
    EXPECT_EQ(q.selected(), 0);
    EXPECT_FALSE(q.page.sharedKey());

    q.page.choose(1);
    EXPECT_EQ(q.selected(), 1);
    EXPECT_TRUE(q.page.sharedKey());

    // A tap leaves the shared key: that agent on the saved key, the others each a new one.
    q.page.toggleKey("codex");
    EXPECT_EQ(q.m.agents().keyChoice(), (KeyChoice{{"codex"}, false}));
    EXPECT_FALSE(q.page.sharedKey());
    EXPECT_EQ(q.selected(), std::nullopt);
    // The flags follow the order of the agents, so the middle one is codex.
    EXPECT_EQ(q.saved(), (QList<bool>{false, true, false}));

    // Codex is on the saved key already. With these two moved as well, all three are, which is
    // exactly the third answer, so row 2 becomes selected.
    q.page.toggleKey("claude-code");
    q.page.toggleKey("opencode");
    EXPECT_EQ(q.selected(), 2);
    EXPECT_EQ(q.detail(2), "Key ending in 7f3c");
    for (const char* id : {"claude-code", "codex", "opencode"})
        q.page.toggleKey(id);
    // Row 0 and not the shared key of row 1: the first tap cleared the shared flag, and tapping
    // everything back does not restore it.
    EXPECT_EQ(q.selected(), 0);

    // Back keeps the choice for the next time the question is asked.
    q.page.choose(1);
    q.m.agents().setAskingKey(true);
    q.page.back();
    EXPECT_FALSE(q.m.agents().askingKey());
    EXPECT_EQ(q.m.agents().keyChoice(), (KeyChoice{{}, true}));
}

TEST(KeyQuestionModel, WithoutOneSavedKeyTheSavedRowExplainsAndNothingMovesToIt) {
    KeyQuestionModel::State s;
    s.agents = {agent("codex"), agent("opencode")};
    const KeyQuestionModel::Content none = KeyQuestionModel::make(s);
    EXPECT_EQ(none.answers.back().detail, "No key is saved on this computer yet.");
    EXPECT_FALSE(none.answers.back().enabled);
    EXPECT_EQ(none.caption, " ");

    s.savedKeys = {{"a\u2026AAAA", "AAAA", {"A"}}, {"b\u2026BBBB", "BBBB", {"B"}}};
    const KeyQuestionModel::Content two = KeyQuestionModel::make(s);
    EXPECT_EQ(two.answers.back().detail,
              "Your agents use different saved keys, so there isn't one to reuse.");
    EXPECT_FALSE(two.answers.back().enabled);
    // With two saved keys there is no single one to move to, so both ways of changing the choice
    // return nothing instead of picking a key.
    EXPECT_EQ(KeyQuestionModel::choice(s, 2), std::nullopt);
    EXPECT_EQ(KeyQuestionModel::toggled(s, "codex"), std::nullopt);

    // A choice naming agents outside the plan matches no answer.
    s.savedKeys.pop_back();
    // One saved key is left, so the missing preset comes from claude-code not being among codex
    // and opencode, not from the keys.
    s.choice = {{"claude-code"}, false};
    EXPECT_EQ(KeyQuestionModel::preset(s), std::nullopt);
    s.updatingCLI = true;
    EXPECT_FALSE(KeyQuestionModel::make(s).continueEnabled);
}

} // namespace
