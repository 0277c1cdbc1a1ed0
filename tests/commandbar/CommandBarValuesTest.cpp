/*
 * Checks the command bar's value code without opening a window: age labels, marked text, screen
 * placement, rows for shared chats and session previews. Most checks compare a function's result
 * with fixed numbers or strings, so a changed threshold or margin shows up as a failed case. Only
 * the preview test needs stored data; it fills a TestIndex and reads sessions back through it. The
 * text tests write search marks as square brackets, which a helper turns into the real mark
 * characters.
 */
#include "CommandBarTestKit.h"
#include "commandbar/CommandBarAge.h"
#include "commandbar/CommandBarPlacement.h"
#include "commandbar/CommandBarRow.h"
#include "commandbar/MarkedText.h"
#include "commandbar/SessionPreview.h"
#include "index/SessionHit.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QChar S = SessionHit::markStart;
const QChar E = SessionHit::markEnd;

// Every bracket becomes a mark, so a test string cannot hold a literal bracket.
QString marks(const QString& text) {
    QString out = text;
    return out.replace('[', S).replace(']', E);
}

} // namespace

// Time and zone are fixed, so weekday and month names do not depend on the machine. Each limit is
// tried on both sides: 89.9 seconds is still "now" and 90 is "1m". A negative age is a time in the
// future and also reads "now". 518399 and 518400 seconds ago both fall on Thursday June 12, but at
// exactly six days the label changes from the weekday to the date.
TEST(CommandBarAge, ThresholdsAreStrictAndLaterAgesUseTheDate) {
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2025, 6, 18), QTime(12, 0), utc); // a Wednesday
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {{89.9, "now"},  {-3600, "now"}, {90, "1m"},      {3599, "59m"},     {3600, "1h"},
                 {86399, "23h"}, {86400, "Tue"}, {518399, "Thu"}, {518400, "Jun 12"}};
    for (const auto& c : cases)
        EXPECT_EQ(commandBarAge(now.addMSecs(qint64(-c.secondsAgo * 1000)), now, utc), c.text)
            << c.secondsAgo;
    // Ten days before January 5, 2025 is December 26, 2024; in another year the label drops the
    // day and names the year.
    const QDateTime january(QDate(2025, 1, 5), QTime(12, 0), utc);
    EXPECT_EQ(commandBarAge(january.addDays(-10), january, utc), "Dec 2024");
}

TEST(MarkedText, RunsAndPlainText) {
    using R = MarkedText::Run;
    // Unbalanced marks are covered too: a doubled start gives no empty run and one end closes it,
    // a stray end only splits the plain text, and a start without an end marks everything up to
    // the end.
    const struct {
        const char* marked;
        std::vector<R> runs;
    } cases[] = {
        {"", {}},
        {"plain", {{"plain", false}}},
        {"a[b]c", {{"a", false}, {"b", true}, {"c", false}}},
        {"[[word] rest", {{"word", true}, {" rest", false}}},
        {"end] only", {{"end", false}, {" only", false}}},
        {"open [to the end", {{"open ", false}, {"to the end", true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkedText::runs(marks(c.marked)), c.runs) << c.marked;
    EXPECT_EQ(MarkedText::unmarked(marks("a[b]c")), "abc");
    EXPECT_EQ(MarkedText::unmarked(marks("[]][")), "");

    // Outside text never becomes markup.
    const QString styled =
        MarkedText::styled(marks("<b>x</b> & [<img src=y>]"), Qt::gray, Qt::white);
    EXPECT_FALSE(styled.contains("<b>x"));
    // This tag sits inside a marked stretch, so highlighted text must be escaped just like the
    // text around it.
    EXPECT_FALSE(styled.contains("<img"));
    EXPECT_TRUE(styled.contains("&#60;b&#62;x&#60;/b&#62; &#38; "));
}

// The expected heights fit 0.32 of what a 640-high card leaves of the free area, counted from that
// area's top: (900 - 640) * 0.32 = 83.2 on the primary screen and (1000 - 640) * 0.32 = 115.2 on
// the second. The horizontal value is the middle of the area, so 1440 + 500 = 1940 there.
TEST(CommandBarPlacement, OpensOnTheScreenUnderThePointerAThirdOfTheSpareHeightDown) {
    using Screen = CommandBarPlacement::Screen;
    const Screen primary{{0, 0, 1440, 930}, {0, 30, 1440, 900}};
    const Screen second{{1440, 0, 1000, 1000}, {1440, 0, 1000, 1000}};
    const Screen small{{0, 0, 800, 700}, {0, 0, 800, 700}};
    EXPECT_EQ(CommandBarPlacement::anchor({}, {0, 0}), std::nullopt);
    EXPECT_EQ(CommandBarPlacement::anchor({primary, second}, {100, 100}), QPointF(720, 30 + 83.2));
    EXPECT_EQ(CommandBarPlacement::anchor({primary, second}, {2000, 10}), QPointF(1940, 115.2));
    // A pointer on no screen: the primary one.
    EXPECT_EQ(CommandBarPlacement::anchor({primary, second}, {-50, -50}), QPointF(720, 30 + 83.2));
    // Here the share would be (700 - 640) * 0.32 = 19.2, but the bar never starts less than 20
    // down, which keeps the window's top on the screen.
    EXPECT_EQ(CommandBarPlacement::anchor({small}, {1, 1}), QPointF(400, 20));
    // The window is 800 wide and its bar starts 20 below its top.
    EXPECT_EQ(CommandBarPlacement::windowOrigin({720, 113.2}, {800, 760}), QPoint(320, 93));
}

// The window and card keep their sizes where the screen has room; a smaller screen cuts the
// window to its free area and leaves the card 8 points from its sides and bottom.
TEST(CommandBarPlacement, TheWindowAndCardFitTheScreensFreeArea) {
    // The window is in screen coordinates and the card in the window's own, which is why the last
    // case moves the window to (100, 40) and leaves the card at (8, 20).
    struct Case {
        QRect area;
        QRect window;
        QPointF card;
        QSizeF room;
    };
    // For 1366 × 768 the bar starts at (768 - 640) * 0.32 = 40.96, so the window's top is 20.96,
    // rounded to 21, and 768 - 21 = 747 is left for its height. At 640 × 360 the card gets 640 - 2
    // * 8 = 624 by 360 - 20 - 8 = 332.
    const std::vector<Case> cases{
        // Ordinary screens: the 800 × 760 window, the 680-wide card 20 below its top.
        {{0, 0, 1920, 1080}, {560, 121, 800, 760}, {60, 20}, {680, 640}},
        {{0, 30, 1440, 900}, {320, 93, 800, 760}, {60, 20}, {680, 640}},
        // A 768-pixel screen: the margin below is cut, the card keeps its width and height.
        {{0, 0, 1366, 768}, {283, 21, 800, 747}, {60, 20}, {680, 640}},
        // The same at twice the scale, and a 1280 × 720 one: cut each way.
        {{0, 0, 683, 384}, {0, 0, 683, 384}, {7.5, 20}, {667, 356}},
        {{0, 0, 640, 360}, {0, 0, 640, 360}, {8, 20}, {624, 332}},
        // Off the origin, under a panel.
        {{100, 40, 640, 360}, {100, 40, 640, 360}, {8, 20}, {624, 332}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.width());
        const auto frame = CommandBarPlacement::frame({{c.area, c.area}}, c.area.center());
        // Stops the test here when there is no frame, since the lines below dereference it.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->window, c.window);
        EXPECT_EQ(frame->card, c.card);
        EXPECT_EQ(frame->cardRoom, c.room);
        EXPECT_TRUE(c.area.contains(frame->window));
    }
    EXPECT_EQ(CommandBarPlacement::frame({}, {0, 0}), std::nullopt);
}

TEST(CommandBarRow, AnOfferBecomesARowUnderItsSharedKey) {
    const QDateTime sent = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const CommandBarRow row =
        CommandBarRow::of({"F123", "Fix the login race", "claude-code", "Ann Lee", sent});
    EXPECT_EQ(row.id(), "shared:F123");
    EXPECT_TRUE(row.isOffer());
    // An offer has no indexed session behind it yet, so its session ID, opening and turn count
    // stay empty, and the time it was sent serves as both start and update.
    EXPECT_TRUE(row.session.sessionID.isEmpty());
    EXPECT_TRUE(row.session.opening.isEmpty());
    EXPECT_EQ(row.session.turns, 0);
    EXPECT_EQ(row.session.started, sent);
    EXPECT_EQ(row.session.updated, sent);
    EXPECT_EQ(row.detail, QStringLiteral("From Ann Lee \u00b7 continues in Claude Code"));
    // Equality has to take in the running flag, or a row whose session starts running would
    // compare as unchanged.
    CommandBarRow running = row;
    running.running = true;
    EXPECT_NE(running, row);
}

TEST(SessionPreview, MergesAgentTurnsAndPicksTheBestMatchOutsideTheEnding) {
    TestIndex sessions;
    QStringList twenty;
    for (int i = 0; i < 40; ++i)
        twenty << QStringLiteral("%1 number %2").arg(i % 2 ? "reply" : "ask").arg(i / 2);
    // A reference to the same list, so the three edits below end up in the session that is added.
    QStringList& turns = twenty;
    turns[19] = "reply about the zebra crossing"; // an agent turn
    turns[24] = "ask about the zebra";            // a later turn of the person
    turns[37] = "reply with zebra";               // among the last four
    sessions.add({.id = "long", .title = "Long", .turns = twenty, .summary = ""});
    sessions.add({.id = "short",
                  .title = "Short",
                  .turns = {"one", "two", "three"},
                  .summary = "A short one"});
    // The looked-up session is dereferenced unchecked, so its ID must already be in the index
    // under the default harness.
    auto row = [&](const QString& id) {
        CommandBarRow r;
        r.session = *sessions.index->session("claude-code:" + id);
        return r;
    };
    // The agent's consecutive turns merge; the person's never do.
    SessionDocument merge;
    merge.harness = "claude-code";
    merge.sessionID = "merge";
    merge.title = "Merge";
    merge.started = merge.updated = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    merge.turns = {{"user", "q1"},     {"assistant", "a"}, {"assistant", "b"},
                   {"assistant", "c"}, {"user", "q2"},     {"user", "q3"}};
    // Applied directly because TestIndex::add alternates the speakers and cannot make three agent
    // turns in a row. The look-ups of "long" further down rely on this call leaving the earlier
    // sessions in place.
    sessions.index->apply("claude-code", std::nullopt, {{merge, "stamp2"}});
    const SessionPreview merged = SessionPreview::make(row("merge"), "", *sessions.index);
    ASSERT_EQ(merged.latest.size(), 4u);
    EXPECT_EQ(merged.latest[0].text, "q1");
    EXPECT_EQ(merged.latest[1].text, "a b c"); // a passage is one line
    EXPECT_FALSE(merged.latest[1].person);
    // IDs count merged passages, not stored turns: q3 is the sixth turn but the fourth passage, so
    // its ID is 3.
    EXPECT_EQ(merged.latest[3].id, 3);

    const SessionPreview best = SessionPreview::make(row("long"), "zebra", *sessions.index);
    ASSERT_TRUE(best.match);
    EXPECT_EQ(best.match->id, 24); // the person's turn wins over the earlier agent turn
    EXPECT_TRUE(best.match->person);
    EXPECT_TRUE(best.match->text.contains(QString(S) + "zebra" + E));
    ASSERT_EQ(best.latest.size(), 4u);
    // The 40 turns alternate, so nothing merges and the last four passages are 36 to 39. Turn 37
    // also says "zebra" but is already shown there, so it cannot be the match.
    EXPECT_EQ(best.latest.front().id, 36);
    // The session was added with an empty summary, so the preview falls back to its opening.
    EXPECT_EQ(best.summary, sessions.index->session("claude-code:long")->opening);

    // Only turn 19 contains this word, so an agent's turn is accepted when no turn of the person
    // matches.
    const auto agentOnly = SessionPreview::make(row("long"), "crossing", *sessions.index).match;
    ASSERT_TRUE(agentOnly);
    EXPECT_EQ(agentOnly->id, 19);
    EXPECT_FALSE(agentOnly->person);
    EXPECT_FALSE(SessionPreview::make(row("long"), "", *sessions.index).match);
    const SessionPreview few = SessionPreview::make(row("short"), "one", *sessions.index);
    EXPECT_FALSE(few.match); // every turn is among the last four
    EXPECT_EQ(few.summary, "A short one");

    CommandBarRow offer = CommandBarRow::of({"F1", "Chat", "codex", "Bo", {}});
    // The title contains the query, yet an offer has no turns to search, so there is neither a
    // match nor any latest passage.
    const SessionPreview empty = SessionPreview::make(offer, "chat", *sessions.index);
    EXPECT_TRUE(empty.latest.empty());
    EXPECT_FALSE(empty.match);
}
