/*
 * Checks how AI spend reports are decoded from JSON and what is derived from them: day keys, fetch
 * times, which of two reads gives way, the covered range, daily totals, labels and source kinds.
 * Cases about wire keys or value types go through read(), while those about a single rule set
 * fields on an AISpend directly or call a static function. Each test builds its own values, so
 * none depends on the order they run in.
 */
#include "usage/AISpend.h"

#include <gtest/gtest.h>

namespace {

// Keys the JSON leaves out are accepted, so a case can give just the ones it needs. A DecodeError
// passes straight through to the caller.
AISpend read(const std::string& json) {
    return Wire::decode<AISpend>(json);
}

// A zone moves the day when the instant crosses midnight UTC: 23:30 PST is 07:30 UTC on the 8th,
// while 12:00 PST is 20:00 UTC, still the 7th. The weekday is not checked against the date: 5
// March 2026 is a Thursday, yet its row marked Sunday still gives a day.
TEST(AISpend, DayKeysFromIsoAndRfc1123Dates) {
    const struct {
        const char* text;
        std::optional<QString> day;
    } cases[] = {
        {"2025-03-07", "2025-03-07"},
        {"2025-03-07T23:59:59.123456+02:00", "2025-03-07"},
        {"2026-03-15T10:00:00Z", "2026-03-15"},
        {"Fri, 07 Mar 2025 00:00:00 GMT", "2025-03-07"},
        {"Sun, 5 Mar 2026 00:00:00 GMT", "2026-03-05"},
        {"Fri,  07  Mar 2025 00:00:00   GMT", "2025-03-07"},
        {"Fri, +7 Mar 2025 00:00:00 GMT", "2025-03-07"},
        // Not GMT: the zone table decides, so Pacific time lands on the next UTC day.
        {"Fri, 07 Mar 2025 23:30:00 PST", "2025-03-08"},
        {"Fri, 07 Mar 2025 20:30:00 EST", "2025-03-08"},
        {"Fri, 07 Mar 2025 12:00:00 PST", "2025-03-07"},
        // A day out of range fails the split rule and then the formatter.
        {"Fri, 32 Mar 2025 00:00:00 GMT", std::nullopt},
        {"Fri, 00 Mar 2025 00:00:00 GMT", std::nullopt},
        {"2025/03/07", std::nullopt},
        {"07-03-2025", std::nullopt},
        {"", std::nullopt},
        {"Fri, 07 Mar 2025 00:00:00 GMT trailing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AISpend::day(c.text), c.day) << c.text;
}

TEST(AISpend, FetchedDateNeedsAZone) {
    const auto fetched = [](const char* text) {
        AISpend spend;
        spend.fetchedAt = text;
        return spend.fetchedDate();
    };
    // QDateTime compares instants, so 10:00 at +02:00 equals this 08:00 UTC whatever zone the
    // result carries.
    const QDateTime expected(QDate(2025, 3, 7), QTime(8, 0), QTimeZone::utc());
    EXPECT_EQ(fetched("2025-03-07T10:00:00+02:00"), expected);
    EXPECT_EQ(fetched("2025-03-07T08:00:00Z"), expected);
    EXPECT_EQ(fetched("2025-03-07T08:00:00.250000Z"), expected.addMSecs(250));
    // Without a zone the text names no single instant, so there is no date rather than one read as
    // local time.
    EXPECT_EQ(fetched("2025-03-07T08:00:00"), std::nullopt);
    EXPECT_EQ(fetched("2025-03-07T08:00:00.250000"), std::nullopt);
    EXPECT_EQ(fetched("yesterday"), std::nullopt);

    // staleSince() needs both the stale flag and a fetch time with a zone; losing either leaves it
    // empty.
    AISpend stale = read(R"({"stale":true,"fetched_at":"2025-03-07T08:00:00Z"})");
    EXPECT_EQ(stale.staleSince(), expected);
    stale.fetchedAt = "2025-03-07T08:00:00";
    EXPECT_EQ(stale.staleSince(), std::nullopt);
    EXPECT_EQ(read(R"({"fetched_at":"2025-03-07T08:00:00Z"})").staleSince(), std::nullopt);
}

TEST(AISpend, YieldsToAFreshEnoughAvailableRead) {
    // A null time leaves fetchedAt unset, which is how the undated read is made.
    const auto at = [](const char* fetched, bool available = true) {
        AISpend spend;
        spend.available = available;
        if (fetched)
            spend.fetchedAt = fetched;
        return spend;
    };
    const AISpend base = at("2025-03-07T12:00:00Z");
    const AISpend tenBefore = at("2025-03-07T11:50:00Z");
    const AISpend twentyBefore = at("2025-03-07T11:40:00Z");
    const AISpend exactlyLimit = at("2025-03-07T11:45:00Z");
    const AISpend undated = at(nullptr);
    const AISpend unavailable = at("2025-03-07T12:30:00Z", false);
    // The result is the very pointer passed in, or null, so these compare addresses. The age limit
    // is 15 minutes and inclusive: 11:45 against 12:00 still wins, 11:40 does not.
    EXPECT_EQ(base.yields(&tenBefore), &tenBefore);
    EXPECT_EQ(base.yields(&exactlyLimit), &exactlyLimit);
    EXPECT_EQ(base.yields(&twentyBefore), nullptr);
    // With a date missing on either side the age limit does not apply, and the available read
    // wins.
    EXPECT_EQ(base.yields(&undated), &undated);
    EXPECT_EQ(undated.yields(&twentyBefore), &twentyBefore);
    // Being 30 minutes newer does not help a read that is unavailable.
    EXPECT_EQ(base.yields(&unavailable), nullptr);
    EXPECT_EQ(base.yields(nullptr), nullptr);
}

TEST(AISpend, CoversAndCoveredDays) {
    const AISpend spend =
        read(R"({"start_date":"2025-03-01","end_date":"Fri, 07 Mar 2025 00:00:00 GMT"})");
    // An empty list of days is covered as long as both ends of the range can be read; the cases
    // below with a missing or unreadable end refuse even that.
    EXPECT_TRUE(spend.covers({}));
    EXPECT_TRUE(spend.covers({"2025-03-01", "2025-03-07"}));
    // One day past the end is enough to refuse the whole list.
    EXPECT_FALSE(spend.covers({"2025-03-02", "2025-03-08"}));
    EXPECT_EQ(spend.coveredDays(), std::make_pair(QString("2025-03-01"), QString("2025-03-07")));

    EXPECT_FALSE(read(R"({"start_date":"2025-03-01"})").covers({}));
    EXPECT_FALSE(read(R"({"start_date":"2025-03-01","end_date":"soon"})").covers({}));
    // A reversed range covers nothing, while a range of one day is valid.
    EXPECT_EQ(read(R"({"start_date":"2025-03-07","end_date":"2025-03-01"})").coveredDays(),
              std::nullopt);
    EXPECT_EQ(read(R"({"start_date":"2025-03-07","end_date":"2025-03-07"})").coveredDays(),
              std::make_pair(QString("2025-03-07"), QString("2025-03-07")));
}

TEST(AISpend, DailyTotalsAddPositiveCostsAcrossSeries) {
    // The 7th gets 2 from a numeric string and 0.5 from another series whose date is in the other
    // format, so 2.5. The zero, the negative, the unreadable cost and the points without a usable
    // day add nothing, and none of them makes the decoding fail.
    const char* json = R"({"available":true,"series":[
        {"points":[{"bucket_date":"2025-03-06","cost_usd":1.5},{"bucket_date":"2025-03-07","cost_usd":"2"},
                   {"bucket_date":"2025-03-07","cost_usd":0},{"bucket_date":"2025-03-07","cost_usd":-3},
                   {"bucket_date":"2025-03-07","cost_usd":"n/a"},{"cost_usd":4},{"bucket_date":"bad","cost_usd":4}]},
        {"provider":"OPENAI"},
        {"points":[{"bucket_date":"Fri, 07 Mar 2025 00:00:00 GMT","cost_usd":0.5}]}]})";
    const auto totals = read(json).dailyTotals();
    EXPECT_EQ(totals, (std::map<QString, double>{{"2025-03-06", 1.5}, {"2025-03-07", 2.5}}));

    // "null" stands for an unset flag: totals need available to be true, even though the series
    // are still there.
    for (const char* flag : {"false", "null"}) {
        AISpend off = read(json);
        off.available = std::string(flag) == "false" ? std::optional(false) : std::nullopt;
        EXPECT_TRUE(off.dailyTotals().empty()) << flag;
    }
}

TEST(AISpend, DecodesEveryFieldAndRefusesWrongTypes) {
    const AISpend spend = read(R"({"available":true,"stale":false,"reason":"x",
        "spend_limit":{"amount":"500","current_spend":12,"interval":"Monthly","auto_lock_enabled":true,
                       "threshold_percentages":[50,80.5]},
        "series":[{"provider":"OPENAI","product":"codex","corvane_api_key_id":"k1","display_label":"L",
                   "total_cost_usd":3,"model_breakdown":[{"model":"m","model_key":"mk","total_cost_usd":3,
                   "total_input_tokens":10,"total_output_tokens":"5","total_cached_input_tokens":-1}]}]})");
    // Stops the test here if either optional is empty, since the lines below dereference both.
    ASSERT_TRUE(spend.spendLimit && spend.series);
    EXPECT_EQ(valueOf(spend.spendLimit->amount), 500);
    EXPECT_EQ(spend.spendLimit->thresholdPercentages, (std::vector<double>{50, 80.5}));
    const auto& series = spend.series->front();
    EXPECT_EQ(series.corvaneApiKeyId, "k1");
    EXPECT_EQ(series.modelBreakdown->front().modelKey, "mk");
    // 10 input and 5 output tokens, the latter sent as a string; the cached count of -1 does not
    // lower the sum.
    EXPECT_EQ(series.modelBreakdown->front().tokens(), 15);
    // Numbers may arrive as strings, but a string for a flag or a number for a date is refused,
    // and one bad value deep in a series fails the whole read.
    EXPECT_THROW(read(R"({"available":"yes"})"), Wire::DecodeError);
    EXPECT_THROW(read(R"({"series":[{"points":[{"bucket_date":7}]}]})"), Wire::DecodeError);
}

// Dashes become spaces and empty parts vanish, but neighbouring version numbers join with a point:
// 4-5 gives 4.5. The upper-case prefix keeps its dash and applies only when something follows it.
TEST(AISpend, ModelLabels) {
    const struct {
        const char* key;
        const char* label;
    } cases[] = {{"gpt-4o-mini", "GPT-4o Mini"},
                 {"gpt-5", "GPT-5"},
                 {"gpt", "Gpt"},
                 {"o3", "O3"},
                 {"claude-sonnet-4-5", "Claude Sonnet 4.5"},
                 {"claude-3-5-haiku-latest", "Claude 3.5 Haiku Latest"},
                 {"gemini-2.5-pro", "Gemini 2.5 Pro"},
                 {"--a--b-", "A B"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(AISpend::modelLabel(c.key), c.label) << c.key;
}

TEST(AISpend, SourceKinds) {
    AISpend::Source source;
    // Ids match by exact case, so the capitalised one belongs to neither kind.
    for (const auto& [id, firstParty, direct] :
         {std::tuple{"vistrel", true, false}, std::tuple{"Vistrel", false, false},
          std::tuple{"lumeth", true, false}, std::tuple{"claude-code", false, true},
          std::tuple{"cursor", false, true}, std::tuple{"other", false, false}}) {
        source.id = id;
        EXPECT_EQ(source.isFirstParty(), firstParty) << id;
        EXPECT_EQ(source.isDirect(), direct) << id;
        EXPECT_EQ(source.isHarnessLike(), firstParty || direct) << id;
    }
    // A fixed count, so adding or removing a product means changing it here too.
    EXPECT_EQ(AISpend::FirstParties::vistrelProducts().size(), 6);
    EXPECT_EQ(AISpend::Direct::all().at("ANTHROPIC").products.at("chat_cowork_unified"),
              "Chat & Cowork");
}

} // namespace
