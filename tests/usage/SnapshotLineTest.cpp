/*
 * Checks how one line of JSON becomes a SnapshotLine and how its payload is then turned into a
 * typed value. Parsing yields an optional: text that is not an object with a string section gives
 * nothing, while odd values in the other fields merely leave those fields unset. A parsed line
 * keeps its data as bytes, so decode<T>() runs later and separately, and either returns the value
 * or throws.
 */
#include "usage/SnapshotLine.h"

#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {

std::optional<SnapshotLine> parse(const char* text) {
    return SnapshotLine::parse(QByteArray(text));
}

// The key is section, days, harness and id joined by colons, with an unusable part left blank, so
// {"section":"workload","id":"night"} gives "workload:::night". Days must be a whole JSON number:
// 30.0 counts as 30, while "30" and 1.5 count as absent. An error is taken only from an object
// whose message is a string, and a null data is the same as none, though 0 is kept.
TEST(SnapshotLine, ParsesFieldsAndKeys) {
    const struct {
        const char* line;
        const char* key;
        std::optional<int> days;
        std::optional<QString> data;
        std::optional<QString> error;
    } cases[] = {
        {R"({"section":"usage","days":7,"data":{"summary":{}}})", "usage:7::", 7,
         R"({"summary":{}})", std::nullopt},
        {R"({"section":"usage","days":30.0,"data":1})", "usage:30::", 30, "1", std::nullopt},
        {R"({"section":"usage","days":"30","data":0})", "usage:::", std::nullopt, "0",
         std::nullopt},
        {R"({"section":"usage","days":1.5})", "usage:::", std::nullopt, std::nullopt, std::nullopt},
        {R"({"section":"usage","days":7,"error":{"message":"Not signed in"}})", "usage:7::", 7,
         std::nullopt, "Not signed in"},
        {R"({"section":"status","data":null,"error":"plain text"})", "status:::", std::nullopt,
         std::nullopt, std::nullopt},
        {R"({"section":"status"})", "status:::", std::nullopt, std::nullopt, std::nullopt},
        {R"({"section":"status","data":"x","error":{"message":7}})", "status:::", std::nullopt,
         R"("x")", std::nullopt},
        {R"({"section":"harness_usage","days":30,"harness":"codex","data":[]})",
         "harness_usage:30:codex:", 30, "[]", std::nullopt},
        {R"({"section":"workloads","harness":"codex","id":5,"data":{}})",
         "workloads::codex:", std::nullopt, "{}", std::nullopt},
        {R"({"section":"workload","id":"night","extra":true,"data":{}})", "workload:::night",
         std::nullopt, "{}", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto line = parse(c.line);
        // ASSERT rather than EXPECT, because the checks after it dereference the optional.
        ASSERT_TRUE(line) << c.line;
        EXPECT_EQ(line->key(), c.key) << c.line;
        EXPECT_EQ(line->days, c.days) << c.line;
        // The line holds UTF-8 bytes and the table holds QString, so the expected text is
        // converted before the two optionals are compared.
        EXPECT_EQ(line->data, c.data ? std::optional(c.data->toUtf8()) : std::nullopt) << c.line;
        EXPECT_EQ(line->error, c.error) << c.line;
        EXPECT_EQ(line->raw, QByteArray(c.line));
    }
}

// The last text is a valid object cut off before its closing brace, so a partly written line is
// refused whole instead of yielding the fields read so far.
TEST(SnapshotLine, RefusesWhatIsNotAnObjectWithASection) {
    for (const char* text : {R"({"days":7})", R"({"section":3})", R"(["section"])", "7", "not json",
                             "", R"({"section":"usage")"})
        EXPECT_FALSE(parse(text)) << text;
}

TEST(SnapshotLine, DataKeepsItsValue) {
    const auto line = parse(R"({"section":"usage","data":{"b":[1,2.5,"/"],"a":null}})");
    ASSERT_TRUE(line && line->data);
    // The expected text lists "a" before "b" and the input does the reverse, so both sides are
    // parsed first and compared by value, not by spelling.
    EXPECT_EQ(Json::parse(line->data->toStdString()), Json::parse(R"({"a":null,"b":[1,2.5,"/"]})"));
}

} // namespace

namespace {

// The least that decode<T>() needs from a type: a static decode that builds it from the fields.
// The required count makes a payload without it fail.
struct Probe {
    int count = 0;
    static Probe decode(const Wire::Fields& f) { return Probe{f.required<int>("count")}; }
};

TEST(SnapshotLine, DecodesDataOrFailsWithTheLinesMessage) {
    EXPECT_EQ(parse(R"({"section":"usage","data":{"count":3}})")->decode<Probe>().count, 3);
    // Data that is present but has the wrong shape surfaces as a DecodeError, not as the CLIError
    // used when there is no data.
    EXPECT_THROW(parse(R"({"section":"usage","data":{"total":3}})")->decode<Probe>(),
                 Wire::DecodeError);
    // Hands back the CLIError that decode throws, so that its code and message can be compared.
    // Any other exception type escapes and fails the test.
    const auto failure = [](const char* line) {
        try {
            parse(line)->decode<Probe>();
        } catch (const CLIError& error) {
            return error;
        }
        return CLIError::missing();
    };
    EXPECT_EQ(failure(R"({"section":"usage","days":7,"error":{"message":"Not signed in"}})"),
              CLIError::failed(1, "Not signed in"));
    // With no message to pass on, a null data and a missing data both end in the same general
    // text.
    EXPECT_EQ(failure(R"({"section":"status","data":null})"),
              CLIError::failed(1, "CLI request failed. Try Refresh."));
    EXPECT_EQ(failure(R"({"section":"status"})"),
              CLIError::failed(1, "CLI request failed. Try Refresh."));
}

} // namespace
