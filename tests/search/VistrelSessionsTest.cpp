/*
 * Runs VistrelSessions::sync against a fake Vistrel on a loopback service and looks at what ends
 * up in a session index. A sync asks for the access of a deployment, walks its listing page by
 * page, fetches the messages of new or changed sessions and files them with a stamp. The tests
 * steer it through the fixture's access map, clock, page size and canceller, then count requests
 * and compare stored ids. The time of the last complete walk, kept in the defaults, decides
 * whether the next walk may stop early. The last two tests skip the network and check how listing
 * rows and messages are parsed.
 */
#include "search/VistrelSessions.h"

#include "FakeVistrel.h"
#include "index/SessionIndex.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Access = VistrelKeys::Access;

// The same words go into the request and the reply, and the title is built from the id, so a test
// can predict what a search or a filed session should show.
FakeVistrel::Session session(const QString& id, const QString& created, const QString& words) {
    return {id, "Title " + id, "completed", created, "Please " + words, "Done with " + words};
}

class VistrelSessionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLoopback(service);
        // With i from 0 to 4 this gives c0 to c4, created on 1 to 5 January, and a different
        // search word for each.
        for (int i = 0; i < 5; ++i)
            vistrel.current.sessions.push_back(session(
                QStringLiteral("c%1").arg(i), QStringLiteral("2026-01-0%1T10:00:00Z").arg(i + 1),
                QStringLiteral("word%1").arg(i)));
        access[VistrelSource::current] = Access::withKey("vsk_current");
        access[VistrelSource::legacy] = Access::none();
    }

    // Builds fresh options from the fixture's fields, so a change to access, pageSize or cancelled
    // takes effect at the next call. In these tests the result is true when the sync filed or
    // removed something and false when the index stayed as it was.
    bool sync(qint64 secondsLater = 0) {
        VistrelSessions::Options options;
        options.access = [this](VistrelSource source) {
            // at() throws for a source without an entry, so the map must hold an answer for both
            // deployments; SetUp sees to that.
            return access.at(source.value());
        };
        options.rejected = [this](VistrelSource source) {
            rejected << source.rawValue();
        };
        options.pageSize = pageSize;
        options.now = start.addSecs(secondsLater);
        options.cancelled = cancelled;
        // Blocks until the coroutine has finished, which also keeps the local options alive for
        // the whole run.
        return QCoro::waitFor(VistrelSessions::sync(index, options));
    }
    QStringList stored(const QString& harness = "vistrel") {
        QStringList ids;
        // Index keys have the form harness:id, so taking what follows the first colon turns
        // "vistrel:c3" into "c3".
        for (const auto& [key, stamp] : index.knownStamps(harness))
            ids << key.section(':', 1);
        return ids;
    }
    // A mark that was never written reads as 0.0, and the tests use that value to show that no
    // complete walk was recorded.
    double mark(const char* source = "current") {
        return defaults.value(QStringLiteral("vistrelWholeListRead.") + source).toDouble();
    }

    LoopbackService service;
    // Takes the service above, so it must be declared after it: members are constructed in the
    // order of their declaration.
    FakeVistrel vistrel{service};
    SessionIndex index{TestEnvironment::home() + "/sessions.db"};
    UserDefaults defaults = UserDefaults::standard();
    std::map<VistrelSource::Case, Access> access;
    QStringList rejected;
    // Empty unless a test sets it, so a sync must also run without a canceller.
    std::function<bool()> cancelled;
    int pageSize = 2;
    // A fixed time in UTC keeps the marks and the one-day limit exact to the second.
    const QDateTime start = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
};

} // namespace

TEST_F(VistrelSessionsTest, AWholeListingFilesEverySessionAndAloneRemovesVanishedOnes) {
    EXPECT_TRUE(sync());
    EXPECT_EQ(stored(), QStringList({"c0", "c1", "c2", "c3", "c4"}));
    // Five sessions at two a page make pages of 2, 2 and 1.
    EXPECT_EQ(vistrel.listings(), 3);
    // The mark is the time given as now, in seconds since the epoch, and is written because the
    // walk reached the end of the listing.
    EXPECT_EQ(mark(), double(start.toSecsSinceEpoch()));
    const auto filed = index.session("vistrel:c3");
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->title, "Title c3");
    EXPECT_EQ(filed->origin, "web");
    EXPECT_EQ(filed->turns, 2);
    EXPECT_EQ(index.search("word3").front().session.key, "vistrel:c3");

    // Within a day: the first page brings nothing new, so the walk stops and removes nothing.
    vistrel.current.sessions.erase(vistrel.current.sessions.begin() + 4);
    EXPECT_FALSE(sync(86400)); // exactly one day counts as recent
    EXPECT_EQ(vistrel.listings(), 4);
    // The service no longer has c4, but a walk that stopped early cannot tell a vanished session
    // from one on a page it did not read, so c4 stays.
    EXPECT_EQ(stored().size(), 5);
    EXPECT_EQ(vistrel.messages("c0"), 1); // unchanged sessions are not fetched again

    // Over a day: the walk goes to the end and the vanished session goes.
    EXPECT_TRUE(sync(86401));
    EXPECT_EQ(stored(), QStringList({"c0", "c1", "c2", "c3"}));
    // The second complete walk moves the mark forward, and the one-day limit counts from there
    // again.
    EXPECT_EQ(mark(), double(start.toSecsSinceEpoch() + 86401));
}

TEST_F(VistrelSessionsTest, OnlyNewAndChangedSessionsAreFetched) {
    ASSERT_TRUE(sync());
    vistrel.current.sessions[1].status = "running"; // part of the stamp
    vistrel.current.sessions[1].reply = "Now about zebras";
    EXPECT_TRUE(sync(60));
    // The counts run over both syncs: c1 was fetched at first and again after its change, c0 just
    // the first time.
    EXPECT_EQ(vistrel.messages("c1"), 2);
    EXPECT_EQ(vistrel.messages("c0"), 1);
    EXPECT_EQ(vistrel.listings(), 5); // the first page brought a change, the second none
    EXPECT_EQ(index.search("zebras").front().session.key, "vistrel:c1");
}

TEST_F(VistrelSessionsTest, ARefusedListingMarksTheKeyOnlyWhileItIsStillTheOneUsed) {
    ASSERT_TRUE(sync());
    vistrel.current.listingStatus = 401;
    EXPECT_FALSE(sync(86401));
    EXPECT_EQ(rejected, QStringList({"current"}));
    EXPECT_EQ(stored().size(), 5); // what was filed stays

    // The user saved another key while the sync ran: that key is not marked.
    rejected.clear();
    // The sync asks for the key a second time after a refusal, before it reports the key as
    // rejected. Here the first ask gives vsk_current, which is sent and refused with 401; the
    // second gives vsk_newer, which differs, so rejected is not called.
    int asked = 0;
    VistrelSessions::Options options;
    options.access = [&](VistrelSource source) {
        if (source == VistrelSource::legacy)
            return Access::none();
        return ++asked == 1 ? Access::withKey("vsk_current") : Access::withKey("vsk_newer");
    };
    options.rejected = [&](VistrelSource source) {
        rejected << source.rawValue();
    };
    options.now = start;
    QCoro::waitFor(VistrelSessions::sync(index, options));
    EXPECT_TRUE(rejected.isEmpty());

    // Other refusals leave the key as it is.
    vistrel.current.listingStatus = 429;
    // The result does not matter here, just that a 429 does not report the key the way a 401 does.
    sync(86402);
    EXPECT_TRUE(rejected.isEmpty());
}

TEST_F(VistrelSessionsTest, AFailedSessionIsSkippedAndARefusedOneStopsTheDeployment) {
    // The messages of c1 fail, so c1 is left out, while the sessions after it are still fetched
    // and filed.
    vistrel.current.sessions[1].messagesStatus = 404;
    EXPECT_TRUE(sync());
    EXPECT_EQ(stored(), QStringList({"c0", "c2", "c3", "c4"}));
    vistrel.current.sessions[1].messagesStatus = 200;
    EXPECT_TRUE(sync(60)); // fetched again, since no stamp was kept for it
    EXPECT_EQ(stored().size(), 5);

    // A refused messages request stops the deployment after filing what the page brought.
    vistrel.current.sessions[0].status = "archived";
    vistrel.current.sessions[1].status = "archived";
    vistrel.current.sessions[1].messagesStatus = 401;
    EXPECT_TRUE(sync(120));
    // A 401 for one session's messages does not mark the key, unlike a 401 for the listing.
    EXPECT_TRUE(rejected.isEmpty());
    // The first sync read 3 pages. The second read 2, since c1 was new on the first page and the
    // next page brought nothing. The third stopped after 1 because of the refusal: 3 + 2 + 1 = 6.
    EXPECT_EQ(vistrel.listings(), 6);
    // The stamp begins with the status. For c0 it is the new one, so c0 was filed before the stop;
    // c1 keeps its old stamp and will therefore still count as changed at the next sync.
    EXPECT_EQ(index.knownStamps("vistrel").at("vistrel:c0").section('|', 0, 0), "archived");
    EXPECT_EQ(index.knownStamps("vistrel").at("vistrel:c1").section('|', 0, 0), "completed");
}

TEST_F(VistrelSessionsTest, ACancelledSyncFilesTheCurrentPageAndMarksNothing) {
    int asks = 0;
    cancelled = [&] {
        // The first two asks return false and the third true, so c0 is filed, c1 is not fetched
        // and no second page is requested.
        return ++asks > 2;
    }; // after the first page's first session
    EXPECT_TRUE(sync());
    EXPECT_EQ(stored(), QStringList({"c0"}));
    // Without a mark the next sync cannot mistake this partial walk for a complete one.
    EXPECT_EQ(mark(), 0.0);
    EXPECT_EQ(vistrel.listings(), 1);
}

TEST_F(VistrelSessionsTest, EachDeploymentFollowsItsKeysAnswer) {
    // Files a session straight into the index without the service, so the request count below
    // stays at 0 unless a sync sends something.
    const auto put = [&](const QString& harness, const QString& id) {
        SessionDocument document{
            harness, id, {}, "kept", {}, "web", start, start, {{"user", "kept " + id}}};
        index.apply(harness, std::nullopt, {{document, "stamp"}});
    };
    // Without this flag the sync would count as the first one and clear the current deployment's
    // sessions, which would make it return true.
    defaults.setBool("vistrelSessionsRefiled", true);
    put("vistrel-legacy", "old");
    put("vistrel", "c0");
    // The number itself has no meaning here; the mark has to exist so that its removal can be
    // seen.
    defaults.setValue("vistrelWholeListRead.legacy", 5.0);
    // Neither answer proves that the user gave up the key, so the filed sessions stay and no
    // request is sent.
    for (const Access& answer : {Access::stopped(), Access::unavailable()}) {
        access[VistrelSource::current] = answer;
        access[VistrelSource::legacy] = answer;
        EXPECT_FALSE(sync());
        EXPECT_EQ(stored("vistrel-legacy"), QStringList({"old"}));
    }
    EXPECT_EQ(service.requests.size(), 0);

    // No key: the deployment's sessions and its mark go.
    access[VistrelSource::legacy] = Access::none();
    // The current deployment still answers unavailable from the loop, so the change reported here
    // comes from clearing legacy alone.
    EXPECT_TRUE(sync());
    EXPECT_TRUE(stored("vistrel-legacy").isEmpty());
    EXPECT_FALSE(defaults.contains("vistrelWholeListRead.legacy"));
    // Everything of legacy is already gone, so a second sync finds nothing to change.
    EXPECT_FALSE(sync());
}

TEST_F(VistrelSessionsTest, TheFirstSyncFilesTheCurrentDeploymentAfresh) {
    SessionDocument stale{"vistrel",          "gone", {}, "stale", {}, "web", start, start,
                          {{"user", "stale"}}};
    index.apply("vistrel", std::nullopt, {{stale, "s"}});
    // A stopped key prevents any fetching, yet the stale session still goes: the one-time clearing
    // does not depend on the key's answer.
    access[VistrelSource::current] = Access::stopped();
    EXPECT_TRUE(sync());
    EXPECT_TRUE(stored().isEmpty());
    // The flag records that the clearing is done, so later syncs leave filed sessions in place, as
    // the test above relies on.
    EXPECT_EQ(defaults.boolValue("vistrelSessionsRefiled"), true);
}

TEST_F(VistrelSessionsTest, RowsSeenBeforeAreFetchedOnceAndEndTheWalk) {
    // Legacy paging repeats the boundary row; a full page of rows already seen ends the walk.
    access[VistrelSource::current] = Access::none();
    access[VistrelSource::legacy] = Access::withKey("vsk_legacy");
    vistrel.legacy.sessions = {session("l0", "2026-01-05T10:00:00Z", "newest"),
                               session("l1", "2026-01-04T10:00:00Z", "boundary"),
                               session("l2", "2026-01-04T10:00:00Z", "boundary too")};
    EXPECT_TRUE(sync());
    EXPECT_EQ(stored("vistrel-legacy").size(), 3);
    EXPECT_EQ(vistrel.messages("l1"), 1);
    // Page one is l0 and l1. Going on at 4 January gives l1 and l2, of which l2 is new. Going on
    // at the same date gives l1 and l2 again, and that full page without a new row ends the walk;
    // otherwise it would ask for the same page forever.
    EXPECT_EQ(vistrel.listings(true), 3);
    EXPECT_EQ(mark("legacy"), 0.0); // it stopped without reaching the end
}

TEST_F(VistrelSessionsTest, TheLegacyListingEndsAtAShortPage) {
    access[VistrelSource::current] = Access::none();
    access[VistrelSource::legacy] = Access::withKey("vsk_legacy");
    // Each full page goes on at its oldest row, which comes again; a short page ends the walk.
    for (int i = 0; i < 4; ++i)
        vistrel.legacy.sessions.push_back(
            session(QStringLiteral("l%1").arg(i),
                    QStringLiteral("2026-01-0%1T10:00:00Z").arg(i + 1), "legacy"));
    EXPECT_TRUE(sync());
    EXPECT_EQ(stored("vistrel-legacy").size(), 4);
    // The pages are l3 and l2, l2 and l1, l1 and l0, then l0 alone. The last has one row where two
    // were asked for, so it is the end.
    EXPECT_EQ(vistrel.listings(true), 4);
    QList<QByteArray> queries;
    // Messages requests go to the same service, so the path picks out the listings.
    for (const auto& request : service.requests)
        if (request.path() == "/api/public/v1/sessions")
            queries << request.query();
    EXPECT_EQ(queries, QList<QByteArray>({"limit=2", "limit=2&end_date=2026-01-03T10%3A00%3A00Z",
                                          "limit=2&end_date=2026-01-02T10%3A00%3A00Z",
                                          "limit=2&end_date=2026-01-01T10%3A00%3A00Z"}));
    // The last page brought no new row either, but being short it proves that the end was reached,
    // so the mark is set.
    EXPECT_EQ(mark("legacy"), double(start.toSecsSinceEpoch()));
}

TEST(VistrelListing, RowsAreReadFieldByField) {
    const auto listed = VistrelSessions::Listed::from(Json::parse(R"({
        "id": " s1 ", "title": "  ", "description": " Fix the importer ", "status": "done",
        "visibility": "Private", "createdAt": "2026-01-01T00:00:00Z", "finished_at": 7,
        "lastUserMessageAt": "2026-01-02T00:00:00Z", "branchName": "main",
        "workspace": "not an object", "repository": {"name": "", "id": "r-9"},
        "repositories": [{"id": "first"}, {"id": "second"}]})"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->id, "s1");
    // A title of nothing but spaces counts as missing, while the id and the description are
    // trimmed.
    EXPECT_EQ(listed->title, std::nullopt);
    EXPECT_EQ(listed->description, "Fix the importer");
    EXPECT_EQ(listed->visibility, "private");
    // A field of the wrong type, here a number for a date, is dropped without losing the row.
    EXPECT_EQ(listed->finished, std::nullopt);
    // The workspace is not an object and is passed over. The first entry of repositories then wins
    // over the single repository, although that has an id too.
    EXPECT_EQ(listed->repository, "first");
    // The stamp joins the fields with bars: status, last user message, visibility and branch come
    // first, and the last field is empty here. Description and repository are not part of it, so a
    // change to those alone does not cause a new fetch.
    EXPECT_EQ(listed->stamp(), "done|2026-01-02T00:00:00Z|private|main|");

    const auto named = VistrelSessions::Listed::from(Json::parse(
        R"({"id":"s2","workspace":{"name":"app"},"repositories":[],"repository":{"id":"r"}})"));
    EXPECT_EQ(named->repository, "app");
    // Missing fields keep their place between the bars, so a value cannot slip into the position
    // of another.
    EXPECT_EQ(named->stamp(), "||||");
    // The id is needed for the index key and the messages request, so a row whose id is blank or
    // not a string is refused as a whole.
    EXPECT_FALSE(VistrelSessions::Listed::from(Json::parse(R"({"id":"  ","title":"x"})")));
    EXPECT_FALSE(VistrelSessions::Listed::from(Json::parse(R"({"id":5})")));
}

TEST(VistrelListing, MessagesBecomeTurnsAndTheDescriptionStandsInForNone) {
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    VistrelSessions::Listed listed{"s1",         "Title",    "About the importer",
                                   "done",       "private",  "2026-01-01T00:00:00Z",
                                   std::nullopt, "bad date", "main",
                                   "repo"};
    const auto document = VistrelSessions::document(listed, VistrelSource::legacy,
                                                    Json::parse(R"([
            {"role": "user", "parts": [{"type": "text", "text": "## My request: Fix it"},
                                       {"type": "image", "text": "no"}]},
            {"role": "user", "synthetic": true, "parts": [{"type": "text", "text": "injected"}]},
            {"role": "user", "parts": [{"type": "text", "text": "<system>refused</system>"}]},
            {"info": {"role": "assistant"}, "parts": [{"type": "text", "text": " Line one"},
                                                      {"type": "text", "text": "Line two "}]},
            {"role": "tool", "parts": [{"type": "text", "text": "skipped"}]},
            {"parts": [{"type": "text", "text": "no role"}]}])")
                                                        .toArray(),
                                                    now);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->harness, "vistrel-legacy");
    EXPECT_EQ(document->origin, "web:private");
    EXPECT_EQ(document->cwd, "repo");
    EXPECT_EQ(document->started, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(document->updated, document->started); // neither later date can be read
    // Six messages leave two turns. The request heading is cut from the first and its image part
    // ignored. The synthetic message, the one wrapped in a system tag, the tool message and the
    // one without a role are dropped. The assistant's role is found inside info, and its two text
    // parts are joined by a line break and trimmed at the ends.
    const std::vector<SessionDocument::Turn> turns{{"user", "Fix it"},
                                                   {"assistant", "Line one\nLine two"}};
    EXPECT_EQ(document->turns, turns);

    // Only a synthetic message and parts without text: the description is the one turn.
    const auto fallback = VistrelSessions::document(
        listed, VistrelSource::current,
        Json::parse(R"([{"role":"user","synthetic":true,"parts":[{"type":"text","text":"x"}]},
                        {"role":"assistant","parts":[{"type":"tool"}]}])")
            .toArray(),
        now);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->turns,
              (std::vector<SessionDocument::Turn>{{"user", "About the importer"}}));
    listed.description.reset();
    listed.title.reset();
    listed.created.reset();
    // With no messages, description or title there is nothing to file, so no document is made.
    EXPECT_FALSE(VistrelSessions::document(listed, VistrelSource::current, {}, now));
    listed.title = "Only a title";
    // A title alone is enough for a document, and without a creation date it starts at the time
    // passed as now.
    EXPECT_EQ(VistrelSessions::document(listed, VistrelSource::current, {}, now)->started, now);
}
