/*
 * Fixes the contract of the Json value type in both directions: what parse accepts, how numbers
 * are typed and converted, and what write emits. Some cases parse text and query the result
 * through find, which returns a pointer that is null for a missing key; others build a document
 * with operator[] and compare its output, or send text through both and compare values.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {

TEST(Json, ReadsEveryTypeAndKeepsIntegersApartFromDoubles) {
    const Json doc =
        Json::parse(R"({"b":true,"i":1,"d":1.0,"f":0.25,"s":"x\/y","n":null,"a":[1,"two"],
                                    "big":18446744073709551615})");
    EXPECT_TRUE(doc.find("b")->toBool());
    EXPECT_EQ(doc.find("i")->type(), Json::Type::Integer);
    EXPECT_EQ(doc.find("d")->type(), Json::Type::Double);
    // A double converts when it has no fraction, so 1.0 gives 1 while 0.25 throws.
    EXPECT_EQ(doc.find("d")->toInteger(), 1);
    EXPECT_THROW(doc.find("f")->toInteger(), JsonError);
    EXPECT_EQ(doc.find("s")->toString(), "x/y");
    EXPECT_TRUE(doc.find("n")->isNull());
    EXPECT_EQ(doc.find("a")->size(), 2u);
    // This is 2^64 - 1, beyond a signed 64-bit integer, so it reads as a double instead of
    // failing.
    EXPECT_EQ(doc.find("big")->type(), Json::Type::Double);
    EXPECT_EQ(doc.find("missing"), nullptr);
    EXPECT_THROW(doc.find("s")->toDouble(), JsonError);
    EXPECT_EQ(Json::parse("5").toInteger(), 5);
}

TEST(Json, RefusesMalformedText) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} x"})
        EXPECT_THROW(Json::parse(text), JsonError) << text;
}

TEST(Json, LoneSurrogateEscapesReadAsReplacementCharacters) {
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {R"("cut \ud83d")", "cut \uFFFD"},
        {R"("\ude00 low first")", "\uFFFD low first"},
        {R"("\ud83d\ud83d\ude00")", "\uFFFD\U0001F600"}, // a high one, then a whole pair
        {R"("\ud83dA")", "\uFFFDA"},
        {R"("\ud83d\u0041")", "\uFFFDA"},
        {R"("\\ud83d")", "\\ud83d"}, // an escaped backslash, then plain letters
        {R"("\uD83D\uDE00")", "\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json::parse(c.text).toString(), c.value) << c.text;
    // With both halves present there is no lone surrogate to replace, which nullopt reports.
    EXPECT_EQ(Json::withoutLoneSurrogates(R"({"a":"\ud83d\ude00"})"), std::nullopt);
    EXPECT_THROW(Json::parse(R"("\ud83d)"), JsonError); // still malformed: no closing quote
}

TEST(Json, WritesCompactSortedWithEscapedSlash) {
    Json doc;
    doc["z"] = 1;
    doc["a"] = "a/b \"q\" \\ \n\x01";
    doc["m"] = Json::array({1.5, 2.0, nullptr, true, "é"});
    // Keys inserted as z, a, m come out sorted; 2.0 is written as 2 and é stays unescaped.
    EXPECT_EQ(doc.write(), R"({"a":"a\/b \"q\" \\ \n\u0001","m":[1.5,2,null,true,"é"],"z":1})");
    Json::WriteOptions plain;
    plain.sortKeys = false;
    plain.escapeSlash = false;
    EXPECT_EQ(doc.write(plain), R"({"z":1,"a":"a/b \"q\" \\ \n\u0001","m":[1.5,2,null,true,"é"]})");
}

TEST(Json, RoundTripsAndCopiesAreIndependent) {
    const std::string text = R"({"a":[{"b":0.1},{"c":-7}],"d":"\u00e9\ud83d\ude00"})";
    Json doc = Json::parse(text);
    EXPECT_EQ(Json::parse(doc.write()), doc);
    Json copy = doc;
    copy["a"].push(3);
    // The push into the copy must not reach the original's array, so the sizes split into 2 and 3.
    EXPECT_EQ(doc.find("a")->size(), 2u);
    EXPECT_EQ(copy.find("a")->size(), 3u);
}

TEST(Json, DuplicateKeysReadAsTheLastOne) {
    const Json doc = Json::parse(R"({"k":1,"k":2})");
    EXPECT_EQ(doc.find("k")->toInteger(), 2);
}

} // namespace
