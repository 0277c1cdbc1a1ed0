/*
 * Checks the command bar's key handling as a pure mapping: a key press and a state go into decide,
 * and the decision that comes out is compared with the expected one. Small builders make the
 * states for quick search, deep search and send mode, and a table runner feeds each row through
 * decide. No window or model is created and no state carries over between rows, so rows can be
 * added or reordered freely. The last test covers fromDescription, the parser on which the tables
 * rely for most of their keys.
 */
#include "commandbar/CommandBarKeys.h"

#include <gtest/gtest.h>

using namespace CommandBarKeys;
using A = Action;
using Phase = SendDraft::Phase::Kind;

namespace {

// The parsed result is dereferenced unchecked, so pass only descriptions that fromDescription
// accepts. For a press it refuses, such as cmd+0, build the key with typed() or with braces, as
// some rows do.
Key key(const char* description) {
    return *fromDescription(QString::fromUtf8(description));
}

// Fills both text members with the same string. A press whose two texts differ, like shift+cmd+z
// with "Z" and "z", has to be written out in full.
Key typed(const QString& text, unsigned modifiers = 0) {
    return {0xffff, modifiers, text, text};
}

// Changes only the selection, so these rows also depend on the defaults of State: turning a
// default round can alter what they test.
State quick() {
    State s;
    s.hasSelection = true;
    return s;
}

// Leaves the query empty, no search working and nothing sendable; rows add what they need through
// with().
State deep() {
    State s;
    s.quick = false;
    s.deep = true;
    return s;
}

// In send mode queryEmpty describes the note: delete on an empty note goes back to changing the
// person, while with text in it the key passes through.
State sending(Phase phase, bool queryEmpty = true) {
    State s;
    s.quick = false;
    s.inSend = true;
    s.phase = phase;
    s.queryEmpty = queryEmpty;
    return s;
}

// Works on its own copy of the state. The change must take its argument by reference, or its edits
// are lost.
template <typename F> State with(State s, F change) {
    change(s);
    return s;
}

struct Case {
    const char* name;
    Key key;
    State state;
    Decision expected;
};

// EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a mismatch, and the streamed
// name tells which row failed.
void expectTable(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(decide(c.key, c.state), c.expected) << c.name;
}

} // namespace

// Numbered rows count from zero in the decision: cmd+3 gives resumeAt with 2, and cmd+7 gives 6.
TEST(CommandBarKeys, QuickSearchAndDeepSearchTable) {
    expectTable({
        {"up", key("up"), quick(), {A::moveUp}},
        {"ctrl+p", key("ctrl+p"), quick(), {A::moveUp}},
        {"down", key("down"), quick(), {A::moveDown}},
        {"ctrl+n", key("ctrl+n"), quick(), {A::moveDown}},
        {"cmd+down is not a move", key("cmd+down"), quick(), {A::pass}},
        {"tab", key("tab"), quick(), {A::enterDeep}},
        {"space", key("space"), quick(), {A::togglePreview}},
        {"cmd+o", key("cmd+o"), quick(), {A::openFolder}},
        {"cmd+return forks", key("cmd+return"), quick(), {A::fork}},
        {"return", key("return"), quick(), {A::resume}},
        {"shift+return", {Code::ret, shift, "\r", "\r"}, quick(), {A::resume}},
        {"option+return", {Code::ret, option, "\r", "\r"}, quick(), {A::resume}},
        {"keypad enter", {Code::enter, 0, "\r", "\r"}, quick(), {A::resume}},
        {"return with a question",
         key("return"),
         with(deep(), [](State& s) { s.canSend = true; }),
         {A::ask}},
        {"return while working",
         key("return"),
         with(deep(), [](State& s) { s.deepWorking = true; }),
         {A::ask}},
        {"return on a deep card", key("return"), deep(), {A::resume}},
        {"esc closes the preview first",
         key("esc"),
         with(deep(),
              [](State& s) {
                  // All three reasons for esc hold at once here, so the row proves that the
                  // preview wins over the running search and the query.
                  s.previewShown = s.deepWorking = true;
                  s.queryEmpty = false;
              }),
         {A::closePreview}},
        {"esc then stops the search",
         key("esc"),
         with(deep(),
              [](State& s) {
                  // With the preview gone, stopping the search still comes before clearing the
                  // text.
                  s.deepWorking = true;
                  s.queryEmpty = false;
              }),
         {A::stopDeep}},
        {"esc then clears the query",
         key("esc"),
         with(deep(), [](State& s) { s.queryEmpty = false; }),
         {A::clearQuery}},
        {"esc then leaves deep search", key("esc"), deep(), {A::leaveDeep}},
        {"esc hides an empty quick bar", key("esc"), quick(), {A::hide}},
        {"cmd+3", key("cmd+3"), quick(), {A::resumeAt, 2}},
        {"cmd+7 is swallowed by the model's check", key("cmd+7"), quick(), {A::resumeAt, 6}},
        {"cmd+0 reaches the field", typed("0", command), quick(), {A::pass}},
        {"ctrl+3 is typing", key("ctrl+3"), quick(), {A::pass}},
        {"> with a selection", key(">"), quick(), {A::enterSend}},
        {"> without one is typing",
         key(">"),
         with(quick(), [](State& s) { s.hasSelection = false; }),
         {A::pass}},
        {"> in deep search needs a sendable row", key(">"), deep(), {A::pass}},
        {"> in deep search with one",
         key(">"),
         with(deep(), [](State& s) { s.canSendSelected = true; }),
         {A::enterSend}},
        {"cmd+a", key("cmd+a"), quick(), {A::edit, 0, Edit::selectAll}},
        {"cmd+v", key("cmd+v"), quick(), {A::edit, 0, Edit::paste}},
        {"shift+cmd+z", {Code::z, shift | command, "Z", "z"}, quick(), {A::edit, 0, Edit::redo}},
        {"a letter", typed("k"), quick(), {A::pass}},
    });
}

// The phase decides what a key means. Return chooses, delivers, or opens the sent message, and
// after a failure it delivers again. While sending, return, esc and typing are all swallowed; once
// sent, typing still is, but return and esc act.
TEST(CommandBarKeys, SendModeTable) {
    expectTable({
        {"up", key("up"), sending(Phase::choosing), {A::movePersonUp}},
        {"ctrl+n", key("ctrl+n"), sending(Phase::writing), {A::movePersonDown}},
        {"tab takes the highlighted person", key("tab"), sending(Phase::choosing), {A::choose}},
        {"return while choosing", key("return"), sending(Phase::choosing), {A::choose}},
        {"return while writing", key("return"), sending(Phase::writing), {A::deliver}},
        {"return after a failure tries again", key("return"), sending(Phase::failed), {A::deliver}},
        {"return once sent", key("return"), sending(Phase::sent), {A::openInSlack}},
        {"return while sending", key("return"), sending(Phase::sending), {A::swallow}},
        {"esc while choosing", key("esc"), sending(Phase::choosing), {A::leaveSend}},
        {"esc while writing", key("esc"), sending(Phase::writing), {A::changePerson}},
        {"esc once sent", key("esc"), sending(Phase::sent), {A::changePerson}},
        {"esc while sending", key("esc"), sending(Phase::sending), {A::swallow}},
        {"delete on an empty note", key("delete"), sending(Phase::writing), {A::changePerson}},
        {"delete in the note", key("delete"), sending(Phase::writing, false), {A::pass}},
        {"space while choosing", key("space"), sending(Phase::choosing), {A::pass}},
        {"space while writing", key("space"), sending(Phase::writing), {A::pass}},
        {"cmd+a while writing",
         key("cmd+a"),
         sending(Phase::writing),
         {A::edit, 0, Edit::selectAll}},
        {"typing while sending", typed("k"), sending(Phase::sending), {A::swallow}},
        {"typing once sent", typed("k"), sending(Phase::sent), {A::swallow}},
        {"cmd+3 while writing", key("cmd+3"), sending(Phase::writing), {A::pass}},
    });
}

TEST(CommandBarKeys, DescriptionsOfPresses) {
    // Upper case on purpose: modifier names are matched whatever their case.
    const auto cmd3 = fromDescription("CMD+3");
    ASSERT_TRUE(cmd3);
    EXPECT_EQ(cmd3->code, 20u);
    EXPECT_EQ(cmd3->modifiers, unsigned(command));
    // A character that needs shift is parsed into its base key plus the modifier, so ">" becomes
    // period with shift.
    const auto greater = fromDescription(">");
    ASSERT_TRUE(greater);
    EXPECT_EQ(greater->code, Code::period);
    EXPECT_EQ(greater->modifiers, unsigned(shift));
    EXPECT_EQ(fromDescription("ctrl+n")->modifiers, unsigned(control));
    EXPECT_EQ(fromDescription("down")->code, Code::down);
    // Refused descriptions give an empty result, not a key with a made-up code.
    EXPECT_FALSE(fromDescription("shift+k"));
    EXPECT_FALSE(fromDescription("cmd+0"));
    EXPECT_FALSE(fromDescription("+"));
}
