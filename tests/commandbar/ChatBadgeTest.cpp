/*
 * Checks how a session title is shortened and how a session becomes the texts of a badge.
 * shortTitle() works on the title alone; of() takes the session and the current time and returns
 * the same short title beside the full one, the facts, the summary and an accessible name. Since
 * the time is passed in, the age in the facts does not depend on the real clock.
 */
#include "commandbar/ChatBadge.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ChatBadge, ShortTitleKeepsFourteenCharactersAsTheyAreSeen) {
    // The limit counts characters as seen, not QString's UTF-16 units. The accent takes two units,
    // and the family eight: three surrogate pairs and two joiners.
    const QString accent = QStringLiteral("e\u0301"); // one character, two code units
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // A longer title is cut to 14 characters, then trimmed, then given the ellipsis. Blanks at the
    // front count before they go: three of them and the 11 characters of "Fix the\t lo" make 14.
    const struct {
        const char* name;
        QString title;
        QString shortened;
    } cases[] = {
        {"empty", "", ""},
        {"fourteen stay whole", "Fourteen chars", "Fourteen chars"},
        {"fifteen are cut", "Fifteen chars!!", "Fifteen chars!\u2026"},
        {"the space before the cut goes", "Fix the login page", "Fix the login\u2026"},
        {"spaces and tabs at both ends of the cut go", "  \tFix the\t login page",
         "Fix the\t lo\u2026"},
        {"combining marks count once", accent.repeated(15), accent.repeated(14) + "\u2026"},
        {"an emoji sequence counts once", family.repeated(14), family.repeated(14)},
        {"and is never split", "Ship it today" + family + "!!",
         "Ship it today" + family + "\u2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatBadge::shortTitle(c.title), c.shortened) << c.name;
}

TEST(ChatBadge, TheCardShowsASummaryOnlyWhenItSaysMoreThanTheTitle) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    IndexedSession s;
    s.harness = "codex";
    s.title = "Fix the login page";
    s.cwd = "/srv/site";
    // Forty seconds ago still reads as "now" in the facts.
    s.updated = now.addSecs(-40);
    s.turns = 1;
    const struct {
        const char* name;
        std::optional<QString> summary;
        QString shown;
    } cases[] = {
        {"none", std::nullopt, ""},
        {"empty", "", ""},
        {"the title again", "Fix the login page", ""},
        {"its own", "The session token expired early.", "The session token expired early."},
    };
    for (const auto& c : cases) {
        s.summary = c.summary;
        const ChatBadge::Badge badge = ChatBadge::of(s, now);
        EXPECT_EQ(badge.summary, c.shown) << c.name;
        EXPECT_EQ(badge.shortTitle, "Fix the login\u2026") << c.name;
        EXPECT_EQ(badge.title, s.title) << c.name;
        EXPECT_EQ(badge.facts, "Codex \u00b7 /srv/site \u00b7 now \u00b7 1 turn") << c.name;
        EXPECT_EQ(badge.accessibleName, "Fix the login page, " + badge.facts) << c.name;
    }
}

} // namespace
