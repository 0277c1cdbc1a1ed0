#include "deepsearch/LocalDeepSearch.h"

#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearch.h"
#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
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
    EXPECT_TRUE(event.searched.startsWith(LocalDeepSearch::searched + ". "));
    ASSERT_EQ(event.results.size(), 5u);
    for (const auto& result : event.results) {
        EXPECT_FALSE(result.why.contains(SessionHit::markStart));
        EXPECT_TRUE(result.why.contains("deploy pipeline"));
    }
    EXPECT_EQ(answer("deploy pipeline"), events); // history plays no part
}

// The app's own set-up finds the stand-in CLI signed out: the keyword answer's note says to sign
// in and ask again, and once signed in the next set-up for a question succeeds at once.
TEST_F(LocalDeepSearchTest, TheNoteSaysWhatTheSetUpNeedsAndSigningInMendsItAtOnce) {
    if (TestEnvironment::pelm().isEmpty())
        GTEST_SKIP() << "no stand-in CLI in this build";
    // Where the CLI's installer puts it.
    const QString bin = TestEnvironment::home() + "/.local/bin";
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::link(TestEnvironment::pelm(), bin + "/pelm"));
    TestEnvironment::setEnv("SHELL", std::string("/bin/sh"));
    TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", std::string("http://127.0.0.1:9/v1"));
    const auto pelm = [](const QStringList& words) {
        ChildProcess::capture(TestEnvironment::pelm(),
                              QStringList{"--quiet", "--output", "json", "corvane"} + words,
                              std::chrono::seconds(30));
    };
    pelm({"account", "logout"});
    const QString folder = TestEnvironment::home() + "/deep-search/agent";
    EXPECT_FALSE(AgentDeepSearch::setUp(folder));
    const auto events = answer("deploy pipeline");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].searched,
              "Keyword matches only: Deep Search isn't set up on this computer. Sign in "
              "(Corvane\u2019s menu \u2192 Sign in to Pelm Corvane), then ask again");
    EXPECT_EQ(events[0].results.size(), 5u);

    pelm({"account", "login", "--timeout", "20", "--no-browser"});
    EXPECT_TRUE(AgentDeepSearch::setUp(folder));
    EXPECT_TRUE(AgentDeepSearch::configuredBaseURL(folder));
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
