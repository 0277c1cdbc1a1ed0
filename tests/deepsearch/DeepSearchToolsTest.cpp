/*
 * Tests the search helpers on small indexes whose right answers can be worked out by hand.
 * keywords() reduces a question to its telling words, candidates() ranks sessions by searching for
 * those words together and one by one, and excerpt() picks numbered turns of one session within a
 * budget. Each index is filled by a single apply() before it is searched.
 */
#include "deepsearch/DeepSearchTools.h"

#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

SessionDocument document(const QString& id, const QStringList& texts) {
    return IndexTestKit::document("claude-code", id, texts, QDateTime::currentSecsSinceEpoch());
}

// Keeps only the turn numbers, which are strings, so a test can compare the choice and its order
// without the text.
QStringList numbers(const std::vector<DeepSearchTools::Entry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.n;
    return out;
}

} // namespace

TEST(DeepSearchTools, Keywords) {
    EXPECT_EQ(DeepSearchTools::keywords("Find the LOGIN page in session two"),
              (QStringList{"login", "page", "two"}));
    // Repeats are found after lower-casing, and a single letter is dropped while two letters are
    // enough.
    EXPECT_EQ(DeepSearchTools::keywords("cache cache CACHE x ok"), (QStringList{"cache", "ok"}));
}

TEST(DeepSearchTools, CandidatesFuseJoinedAndSingleSearches) {
    SessionIndex index(TestEnvironment::home() + "/s.db");
    std::vector<std::pair<SessionDocument, QString>> docs;
    for (int i = 0; i < 7; ++i)
        docs.push_back(
            {document("s" + QString::number(i), {"deploy pipeline number " + QString::number(i)}),
             "st"});
    docs.push_back({document("both", {"login page broken"}), "st"});
    docs.push_back({document("one", {"login only"}), "st"});
    index.apply("claude-code", std::nullopt, docs);
    // A question made only of filler words leaves no keyword, and so gives nothing instead of
    // everything.
    EXPECT_TRUE(DeepSearchTools::candidates("where is the", index, 5).empty());
    // Seven sessions match: a limit of 5 cuts the list, a limit of 12 does not fill it.
    EXPECT_EQ(DeepSearchTools::candidates("deploy pipeline", index, 5).size(), 5u);
    EXPECT_EQ(DeepSearchTools::candidates("deploy pipeline", index, 12).size(), 7u);
    const auto hits = DeepSearchTools::candidates("login page", index, 12);
    ASSERT_EQ(hits.size(), 2u);
    // In the joined search and both single ones, against one single search.
    EXPECT_EQ(hits[0].session.sessionID, "both");
}

TEST(DeepSearchTools, ExcerptPriorityAndBudget) {
    SessionIndex index(TestEnvironment::home() + "/s.db");
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << (i == 6 ? "here is the needle" : "turn " + QString::number(i));
    index.apply("claude-code", std::nullopt,
                {{document("ten", ten), "st"},
                 {document("four", {"a", "b", "c", "d"}), "st"},
                 {document("one", {"only"}), "st"},
                 {document("long", {"x", QString("y").repeated(100), "short"}), "st"}});
    EXPECT_TRUE(DeepSearchTools::excerpt("claude-code:none", "", index).empty());
    const auto one = DeepSearchTools::excerpt("claude-code:one", "", index);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (DeepSearchTools::Entry{"1", "person", "only"}));
    // Turns come back in reading order, whatever order they were chosen in.
    EXPECT_EQ(numbers(DeepSearchTools::excerpt("claude-code:four", "", index)),
              (QStringList{"1", "2", "3", "4"}));
    // The last two come first: a budget for two one-letter passages keeps turns 3 and 4.
    EXPECT_EQ(numbers(DeepSearchTools::excerpt("claude-code:four", "", index, 2)),
              (QStringList{"3", "4"}));
    // The match ignores case. Of ten turns the result holds the first three, matching turn 6 with
    // turn 7 after it, and the last two; 4, 5 and 8 are left out. Odd turns are the person's and
    // even ones the agent's.
    const auto picked = DeepSearchTools::excerpt("claude-code:ten", "NEEDLE", index);
    EXPECT_EQ(numbers(picked), (QStringList{"1", "2", "3", "6", "7", "9", "10"}));
    EXPECT_EQ(picked[1].who, "agent");
    // A budget smaller than the second-to-last passage gives nothing, even with a short last.
    EXPECT_TRUE(DeepSearchTools::excerpt("claude-code:long", "", index, 50).empty());
}
