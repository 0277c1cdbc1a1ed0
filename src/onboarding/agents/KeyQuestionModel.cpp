/*
 * Derives the key question from a snapshot of the flow and writes the answer back as a KeyChoice.
 * The static functions work on a State alone; the getters take a fresh snapshot on each call and
 * keep nothing between calls. Answers, toggles and the diagram all read the same choice, so a tap
 * in one shows in the others. Without a model the getters work on an empty State, which gives the
 * wording for several agents.
 */
#include "onboarding/agents/KeyQuestionModel.h"

std::set<QString> KeyQuestionModel::ids(const State& s) {
    std::set<QString> out;
    for (const Harness& h : s.agents)
        out.insert(h.harness);
    return out;
}

// Reuse is looked at first: an empty set means new keys, and the shared flag separates 1 from 0.
// With agents a and b, reusing the key for both gives 2, while reusing it for a alone matches no
// answer and leaves every row unselected.
std::optional<int> KeyQuestionModel::preset(const State& s) {
    if (s.choice.reuse.empty())
        return s.choice.shared ? 1 : 0;
    if (s.choice.reuse == ids(s) && !s.choice.shared)
        return 2;
    return std::nullopt;
}

KeyQuestionModel::Content KeyQuestionModel::make(const State& s) {
    Content c;
    const bool single = s.agents.size() == 1;
    const QString name = single ? s.agents.front().name : QString();
    const bool oneSaved = s.savedKeys.size() == 1;
    const std::optional<int> selected = preset(s);
    c.title = single ? QStringLiteral("Which key should ") + name + QStringLiteral(" use?")
                     : QStringLiteral("Which key should agents use?");
    c.caption = oneSaved && !single
                    ? QStringLiteral("Tap a key to switch an agent between a new key and your "
                                     "saved one.")
                    : QStringLiteral(" ");
    // One agent gets two rows and several get three, because sharing a new key needs more than one
    // agent. choose() depends on this row order.
    if (single) {
        c.answers.push_back({QStringLiteral("Create a new key"),
                             QStringLiteral("A fresh key just for ") + name +
                                 QStringLiteral(". You can revoke it any time."),
                             selected == 0, true});
    } else {
        c.answers.push_back({QStringLiteral("New key for each agent"),
                             QStringLiteral("Each gets its own, so you can revoke one at a time."),
                             selected == 0, true});
        c.answers.push_back(
            {QStringLiteral("One new key for all"),
             QStringLiteral("A single key shared by every agent you're setting up."), selected == 1,
             true});
    }
    // The two reasons for a disabled row come first. They also cover zero and several saved keys,
    // so the later branches can read front() knowing there is exactly one.
    QString saved;
    if (s.savedKeys.empty())
        saved = QStringLiteral("No key is saved on this computer yet.");
    else if (!oneSaved)
        saved = QStringLiteral("Your agents use different saved keys, so there isn't one to "
                               "reuse.");
    else if (selected == 2)
        saved = QStringLiteral("Key ending in ") + s.savedKeys.front().suffix;
    else if (single)
        saved = QStringLiteral("Connect ") + name + QStringLiteral(" with the key ending in ") +
                s.savedKeys.front().suffix + QStringLiteral(" saved on this computer.");
    else
        saved = QStringLiteral("Reuses the key ending in ") + s.savedKeys.front().suffix +
                QStringLiteral(" saved on this computer.");
    c.answers.push_back({QStringLiteral("Use my saved key"), saved, selected == 2, oneSaved});

    // The shared key is drawn only if no listed agent reuses the saved one; a single reuse
    // switches the diagram to one key per agent. Reuse entries for agents not in the list are
    // ignored.
    c.sharedKey = s.choice.shared;
    for (const Harness& h : s.agents)
        if (s.choice.reuse.count(h.harness)) {
            c.sharedKey = false;
            c.savedKeyAgents.insert(h.harness);
        }
    c.continueEnabled = !s.updatingCLI;
    return c;
}

// The index follows preset()'s numbering, not the row on screen. Index 2 is refused unless exactly
// one key is saved, the same condition that enables its row.
std::optional<HarnessSetup::KeyChoice> KeyQuestionModel::choice(const State& s, int index) {
    switch (index) {
    case 0:
        return HarnessSetup::KeyChoice{};
    case 1:
        return HarnessSetup::KeyChoice{{}, true};
    case 2:
        if (s.savedKeys.size() == 1)
            return HarnessSetup::KeyChoice{ids(s), false};
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<HarnessSetup::KeyChoice> KeyQuestionModel::toggled(const State& s,
                                                                 const QString& id) {
    if (s.savedKeys.size() != 1)
        return std::nullopt;
    // erase() returns how many entries it removed, so zero means the agent was not reusing the key
    // and is added. Starting from one shared new key for a and b, tapping a gives reuse {a} with
    // shared off: b then gets its own new key. Tapping b as well makes the choice equal to answer
    // 2.
    HarnessSetup::KeyChoice next = s.choice;
    if (!next.reuse.erase(id))
        next.reuse.insert(id);
    next.shared = false;
    return next;
}

KeyQuestionModel::State KeyQuestionModel::state(const OnboardingModel& m) {
    State s;
    const OnboardingAgents& agents = m.agents();
    const HarnessSetupPlan plan = agents.plan();
    // Walks the detected agents rather than the plan, which keeps their order, and drops those the
    // plan does not connect, as they need no key.
    for (const Harness& h : agents.detected())
        if (plan.connects.contains(h.harness))
            s.agents.push_back(h);
    s.savedKeys = agents.savedKeys();
    s.choice = agents.keyChoice();
    s.updatingCLI = m.cliUpdate().working();
    return s;
}

KeyQuestionModel::State KeyQuestionModel::current() const {
    const OnboardingModel* m = model();
    return m ? state(*m) : State();
}

KeyQuestionModel::Content KeyQuestionModel::content() const {
    return make(current());
}

QList<KeyAnswerValue> KeyQuestionModel::answers() const {
    QList<KeyAnswerValue> rows;
    for (const Answer& a : content().answers)
        rows.append(
            {.title = a.title, .detail = a.detail, .selected = a.selected, .enabled = a.enabled});
    return rows;
}

QList<KeyDiagramAgentValue> KeyQuestionModel::agents() const {
    QList<KeyDiagramAgentValue> rows;
    for (const Harness& h : current().agents)
        rows.append({.id = h.harness, .name = h.name});
    return rows;
}

QList<KeyDiagramKeyValue> KeyQuestionModel::keys() const {
    // One snapshot feeds both the content and the loop, so the labels and the saved flags describe
    // the same agents.
    const State s = current();
    const Content c = make(s);
    QList<KeyDiagramKeyValue> rows;
    for (const Harness& h : s.agents) {
        const bool saved = c.savedKeyAgents.count(h.harness) > 0;
        rows.append({.id = h.harness,
                     .saved = saved,
                     .label = h.name + (saved ? QStringLiteral(": saved key")
                                              : QStringLiteral(": new key"))});
    }
    return rows;
}

void KeyQuestionModel::choose(int row) {
    OnboardingModel* m = model();
    if (!m)
        return;
    const State s = state(*m);
    // One agent shows no "One new key for all": its saved-key row is the second.
    const int index = s.agents.size() == 1 && row == 1 ? 2 : row;
    // A disabled or unknown row yields no choice, and the current one stays untouched.
    if (const auto next = choice(s, index))
        m->agents().setKeyChoice(*next);
}

void KeyQuestionModel::toggleKey(const QString& id) {
    OnboardingModel* m = model();
    if (!m)
        return;
    if (const auto next = toggled(state(*m), id))
        m->agents().setKeyChoice(*next);
}

// Only closes the question; the key choice made so far is not reset here.
void KeyQuestionModel::back() {
    if (OnboardingModel* m = model())
        m->agents().setAskingKey(false);
}

void KeyQuestionModel::proceed() {
    OnboardingModel* m = model();
    // Repeats the condition behind continueEnabled, so a call that arrives while the CLI is
    // updating does nothing.
    if (m && !m->cliUpdate().working())
        m->continueWithKeys();
}
