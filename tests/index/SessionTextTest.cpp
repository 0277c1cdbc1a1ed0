/*
 * Checks how session text is cleaned, cut, marked and split into search terms, and what a session
 * derives from its stored fields, such as its short folder, web flags and resume command. Many
 * checks run from small tables that print the failing input. Lengths are compared exactly, because
 * the limits differ on whether the ellipsis counts. The tests share no state except the web page
 * lookup, which one of them installs for all sessions and has to clear again.
 */
#include "index/SessionText.h"

#include "index/Graphemes.h"
#include "index/IndexedSession.h"
#include "index/SessionHit.h"
#include "index/SessionIndex.h"

#include <gtest/gtest.h>

namespace {

const QString ellipsis = QString(QChar(0x2026));
QString marked(const QString& w) {
    return SessionHit::markStart + w + SessionHit::markEnd;
}

} // namespace

// Asterisks and backticks go, but underscores stay even around a word. A link without a label is
// kept whole, since removing it would leave nothing, and an image loses only its link part, so its
// exclamation mark remains.
TEST(SessionText, PlainRemovesLinksMarksAndEscapes) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"see [the docs](http://x/y) now", "see the docs now"},
        {"![alt](img.png)", "!alt"},
        {"[](http://x)", "[](http://x)"},
        {"**bold** and `code` and _em_", "bold and code and _em_"},
        {"a\\_b \\# \\[x\\]", "a_b # [x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionText::plain(c.in), c.out) << c.in.toStdString();
}

TEST(SessionText, PassageWindows) {
    // Short text: whole, flattened, even without a hit; inner spaces stay.
    EXPECT_EQ(SessionText::passage("one\n\n two  three\r\n", {"zzz"}, 180), "one  two  three");
    const QString longText = QString("x").repeated(300);
    // No hit: exactly `length` characters with the ellipsis.
    const QString cut = SessionText::passage(longText, {"nothing"}, 100);
    EXPECT_EQ(cut.size(), 100);
    EXPECT_TRUE(cut.endsWith(ellipsis));
    // A hit early: starts at the beginning, cut at the end.
    const QString early = "needle " + longText;
    const QString a = SessionText::passage(early, {"needle"}, 90);
    EXPECT_TRUE(a.startsWith("needle"));
    EXPECT_TRUE(a.endsWith(ellipsis));
    // With a hit the ellipsis comes on top of the 90 characters; without one, as above, it is
    // counted within the length.
    EXPECT_EQ(a.size(), 91);
    // The only hit near the end: a third of the window before it, no trailing ellipsis.
    const QString late = longText + " Needle";
    const QString b = SessionText::passage(late, {"needle"}, 90);
    EXPECT_TRUE(b.startsWith(ellipsis));
    EXPECT_FALSE(b.endsWith(ellipsis));
    // A third of 90 is 30. The word starts at 301, so the passage starts at 271, and once the
    // leading ellipsis is skipped the word is found at 30. The lower-case search word matches the
    // capitalised text.
    EXPECT_EQ(b.mid(1).indexOf("Needle"), 30);
    // Upper-case words never match.
    EXPECT_TRUE(SessionText::passage(late, {"NEEDLE"}, 90).startsWith("x"));
}

TEST(SessionText, CutsNeverSplitACharacter) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one emoji, two UTF-16 units
    // Two emoji held together by a zero-width joiner: five UTF-16 units that count as one
    // character.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
    const QString text = face.repeated(10) + family;
    EXPECT_EQ(Graphemes::count(text), 11);
    // Four emoji and the ellipsis make five characters, though they take nine UTF-16 units. A cut
    // by units would split the third emoji.
    EXPECT_EQ(SessionIndex::oneLine(text, 5), face.repeated(4) + ellipsis);
    EXPECT_EQ(Graphemes::left(family + "a", 1), family);
    // The letter with its combining accent is one character and the carriage return with its line
    // feed is the other.
    EXPECT_EQ(Graphemes::count(QString("e\u0301\r\n")), 2);
}

TEST(SessionText, OneLine) {
    const QString box = QString(QChar(0x2500)) + QChar(0x2501);
    // The first line with any content is used, box-drawing characters are dropped and the spaces
    // around them shrink to one.
    EXPECT_EQ(SessionIndex::oneLine("\n\n  a " + box + " b  \nnext", 120), "a b");
    // The Unicode line and paragraph separators end lines too, so nothing is left here.
    EXPECT_EQ(SessionIndex::oneLine("\u2028\u2029", 10), "");
    const QString line = QString("y").repeated(300);
    EXPECT_EQ(SessionIndex::oneLine(line, 240), QString("y").repeated(239) + ellipsis);
}

TEST(SessionText, MarkWholeWordsByPrefix) {
    EXPECT_EQ(SessionHit::mark("Fix the Parser, parsers!", {"pars"}),
              "Fix the " + marked("Parser") + ", " + marked("parsers") + "!");
    // The apostrophe ends a word, so "t" stands alone and is marked without "don".
    EXPECT_EQ(SessionHit::mark("don't", {"t"}), "don'" + marked("t"));
    // Search words have to arrive in lower case; the text itself is matched in either case.
    EXPECT_EQ(SessionHit::mark("Parser", {"Pars"}), "Parser");
    EXPECT_EQ(SessionHit::mark("same", {}), "same");
}

TEST(SessionText, TermsAndSearchTerms) {
    EXPECT_EQ(SessionIndex::terms("Fix the PARSER-bug, v2!"),
              (QStringList{"fix", "the", "parser", "bug", "v2"}));
    EXPECT_EQ(
        SessionIndex::terms(QString::fromUtf8("caf\xC3\xA9 na\xC3\xAF ve")),
        (QStringList{QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("na\xC3\xAF"), "ve"}));
    // Stop words are dropped except when the query ends in one. "fix the" keeps "the", which may
    // be the start of a longer word, while the trailing space in "fix the " shows that the word is
    // finished.
    struct Case {
        QString query;
        QStringList terms;
    } cases[] = {
        {"the", {"the"}},      {"fix the", {"fix", "the"}},
        {"fix the ", {"fix"}}, {"where is the parser", {"parser"}},
        {"!!!", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionIndex::searchTerms(c.query), c.terms) << c.query.toStdString();
    // Adding or removing a stop word means changing this number as well.
    EXPECT_EQ(SessionIndex::stopWords().size(), 52);
}

TEST(SessionText, EditDistance) {
    EXPECT_EQ(SessionIndex::edits("parser", "parsre", 1), 1); // a swap is one edit
    // Beyond the limit, results here are the limit plus one, which is all a caller needs to reject
    // a word.
    EXPECT_EQ(SessionIndex::edits("kitten", "sitting", 2), 3);
    EXPECT_EQ(SessionIndex::edits("abc", "abcdef", 2), 3); // lengths too far apart
    // Swapping to "ac" and then inserting "b" would take two edits, but a swapped pair may not be
    // edited again.
    EXPECT_EQ(SessionIndex::edits("ca", "abc", 3), 3);     // restricted: no double edit
}

TEST(IndexedSession, DerivedMembers) {
    IndexedSession s;
    s.harness = "opencode";
    s.sessionID = "ses_1";
    const QString home = "/Users/a";
    // Prefixes match whole path components only: "/privateer" is not under "/private", and
    // "/Users/ab" is not under the home "/Users/a". An empty folder gives no value instead of an
    // empty string.
    struct Case {
        QString cwd;
        std::optional<QString> shown;
    } cases[] = {
        {"/private/tmp/build", "/tmp/build"}, {"/privateer/x", "/privateer/x"}, {"/Users/a", "~"},
        {"/Users/ab/x", "/Users/ab/x"},       {"/Users/a/proj", "~/proj"},      {"", std::nullopt}};
    for (const auto& c : cases) {
        s.cwd = c.cwd;
        EXPECT_EQ(s.shortDirectory(home), c.shown) << c.cwd.toStdString();
    }
    s.cwd = "/Users/a/proj";
    EXPECT_EQ(s.folderName(), "proj");
    s.cwd = "";
    EXPECT_EQ(s.folderName(), std::nullopt);
    EXPECT_FALSE(s.canFork());
    EXPECT_FALSE(s.canSend());
    // Set on the type, so every session sees the lookup until it is replaced.
    IndexedSession::setWebPages(
        [](const QString& harness, const QString& id) -> std::optional<QUrl> {
            if (harness == "vistrel")
                return QUrl("https://example.invalid/sessions/" + id);
            return std::nullopt;
        });
    // A private origin alone is not enough: the session counts as a private web session only once
    // its harness has a web page.
    s.origin = "web:private";
    EXPECT_FALSE(s.isPrivateWebSession());
    s.harness = "vistrel";
    EXPECT_TRUE(s.isWeb());
    EXPECT_TRUE(s.isPrivateWebSession());
    EXPECT_TRUE(s.canSend());
    // Clears the lookup so that later tests in the same process do not find it.
    IndexedSession::setWebPages({});
}

TEST(IndexedSession, ResumeCommands) {
    // Stands in for the check on the session's folder that resumeCommand is given. A yes puts a cd
    // in front of the command and a no leaves it out, so no real folder is needed.
    auto yes = [](const QString&) {
        return true;
    };
    auto no = [](const QString&) {
        return false;
    };
    IndexedSession s;
    s.sessionID = "abc-1";
    s.cwd = "/home/a/my app";
    // The OpenCode row asks for a fork and still gets the plain resume line, in keeping with
    // canFork being false for it.
    struct Case {
        QString harness;
        bool fork;
        QString line;
    } cases[] = {
        {"claude-code", false, "claude --resume abc-1"},
        {"claude-code", true, "claude --resume abc-1 --fork-session"},
        {"codex", true, "codex fork abc-1"},
        {"pi", true, "pi --fork abc-1"},
        {"opencode", true, "opencode -s abc-1"},
    };
    for (const auto& c : cases) {
        s.harness = c.harness;
        EXPECT_EQ(s.resumeCommand(c.fork, no), c.line) << c.harness.toStdString();
    }
    s.harness = "codex";
    // The quotes hold the blank in "my app" together, the "--" keeps a folder name from being read
    // as an option, and "&&" starts the agent only if the change of folder succeeded.
    EXPECT_EQ(s.resumeCommand(false, yes), "cd -- '/home/a/my app' && codex resume abc-1");
    // An id that could read as an option or as shell words is never offered for resuming, and
    // never reaches a line.
    for (const QString id : {"--yolo", "-c", "", "a b", "x;rm -rf ~", "$(id)"}) {
        s.sessionID = id;
        EXPECT_FALSE(s.canResume()) << id.toStdString();
        for (const auto& c : cases) {
            s.harness = c.harness;
            EXPECT_FALSE(s.canFork()) << id.toStdString();
            // Every string contains the empty string, so the check below would fail for an empty
            // id whatever the command is.
            if (!id.isEmpty()) {
                EXPECT_FALSE(s.resumeCommand(c.fork, yes).contains(id)) << c.harness.toStdString();
            }
        }
    }
}
