#include "deepsearch/LocalDeepSearch.h"

#include "deepsearch/DeepSearch.h"
#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "platform/Blocking.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

class LocalDeepSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<SessionDocument, QString>> documents;
        for (int i = 0; i < 7; ++i)
            documents.push_back(
                {IndexTestKit::document("claude-code", QString("s%1").arg(i),
                                        {QString("deploy pipeline %1").arg(i), "ok"}),
                 "st"});
        index.apply("claude-code", std::nullopt, documents);
    }
    // A cancelled search still reads the index on a blocking thread: the index may go only once
    // that read is over.
    void TearDown() override { EXPECT_TRUE(Blocking::settle(std::chrono::minutes(1))); }

    std::vector<DeepSearchEvent> answer(const QString& question,
                                        const std::vector<DeepSearchTurn>& history = {}) {
        // Shared with the callback: an answer that comes after a wait gave up finds it alive.
        auto events = std::make_shared<std::vector<DeepSearchEvent>>();
        engine.search(question, history, index,
                      [events](const DeepSearchEvent& event) { events->push_back(event); });
        EXPECT_TRUE(waitUntil([&] { return !events->empty(); }));
        QCoreApplication::processEvents();
        return *events;
    }

    SessionIndex index{TestEnvironment::home() + "/sessions.db"};
    LocalDeepSearch engine;
};

TEST_F(LocalDeepSearchTest, AnswersWithTheFiveBestMatchesAndNoWords) {
    const auto events = answer("deploy pipeline", {{"old", "answer", {}}});
    ASSERT_EQ(events.size(), 1u);
    const DeepSearchEvent& event = events[0];
    EXPECT_EQ(event.kind, DeepSearchEvent::Kind::answer);
    EXPECT_TRUE(event.text.isEmpty());
    EXPECT_EQ(event.searched, LocalDeepSearch::searched);
    ASSERT_EQ(event.results.size(), 5u);
    for (const auto& result : event.results) {
        EXPECT_FALSE(result.why.contains(SessionHit::markStart));
        EXPECT_TRUE(result.why.contains("deploy pipeline"));
    }
    EXPECT_EQ(answer("deploy pipeline"), events); // history plays no part
}

TEST_F(LocalDeepSearchTest, AQuestionOfStopWordsFindsNothing) {
    const auto events = answer("what did I do");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].results.empty());
    EXPECT_EQ(DeepSearch::wordless(false), "Nothing in your sessions matches that.");
    EXPECT_EQ(DeepSearch::wordless(true), "These are the closest matches.");
}

TEST_F(LocalDeepSearchTest, ACancelledSearchSendsNothing) {
    bool called = false;
    auto cancel =
        engine.search("deploy", {}, index, [&](const DeepSearchEvent&) { called = true; });
    cancel();
    // A later search is answered after the cancelled one would have been.
    EXPECT_EQ(answer("deploy").size(), 1u);
    EXPECT_FALSE(called);
}

TEST(DeepSearchEngineChoice, TheKeywordEngineUntilTheAgentEngineHasItsSettings) {
    EXPECT_NE(dynamic_cast<LocalDeepSearch*>(DeepSearch::engine().get()), nullptr);
}

} // namespace
