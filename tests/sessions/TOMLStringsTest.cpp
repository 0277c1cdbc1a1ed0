/*
 * Checks a TOML reader that keeps string values under their full key path, then the choice of a
 * model from such text. Results are compared whole, so an entry that should have been skipped
 * fails a case just as a missing one does.
 */
#include "sessions/TOMLStrings.h"

#include "SessionsTestKit.h"
#include "sessions/SessionIDs.h"

#include <gtest/gtest.h>

namespace {

using Values = TOMLStrings::Values;

TEST(TOMLStringsTest, StringsByKeyPath) {
    // An entry that yields no string is dropped without giving up the document: after `k = 'v' x`
    // or a multi-line string, later lines still count. A bad header such as `[t] x`, or a
    // `[[servers]]` table, drops the keys below it up to the next good header. For a repeated key
    // the last value wins.
    const std::vector<std::pair<QString, Values>> cases = {
        {"model = \"m0\"", {{{"model"}, "m0"}}},
        {"[profiles.fast]\nmodel = \"m1\"", {{{"profiles", "fast", "model"}, "m1"}}},
        {"[profiles.\"my.profile\"]\nmodel = 'x'", {{{"profiles", "my.profile", "model"}, "x"}}},
        {"[t]\na . b = \"v\"", {{{"t", "a", "b"}, "v"}}},
        {"  [t]  # note\n\tk = \"v\" # c", {{{"t", "k"}, "v"}}},
        {"[[servers]]\nk = \"skipped\"\n[t]\nk = \"kept\"", {{{"t", "k"}, "kept"}}},
        {"[t] x\nk = \"skipped\"", {}},
        {"k = 'v' x", {}},
        {"k = \"\"\"\nfake = \"no\"\n\"\"\"\nafter = \"yes\"", {{{"after"}, "yes"}}},
        {"k = '''one line'''\nnext = \"n\"", {{{"next"}, "n"}}},
        {"a = \"x\\ny\\t\\\\\\\"\"", {{{"a"}, "x\ny\t\\\""}}},
        {"a = \"\\r\"\nb = \"ok\"", {{{"b"}, "ok"}}},
        {"a = \"\\u00e9\"", {{{"a"}, QString::fromUtf8("é")}}},
        {"a = \"\\ud800\"", {}},
        {"a = 'c:\\path'", {{{"a"}, "c:\\path"}}},
        {"n = 1\nb = true\narr = [\"x\"]\nt = { a = \"b\" }", {}},
        {"\u00a0k = \"v\"", {}},
        {"\"\" = \"empty key\"\na..b = \"bad\"\n= \"bad\"", {{{""}, "empty key"}}},
        {"k = \"a\"\nk = \"b\"", {{{"k"}, "b"}}},
        {"k = \"a\"\r\nj = \"b\"", {{{"k"}, "a"}, {{"j"}, "b"}}},
        {"k = \"unclosed", {}},
    };
    for (const auto& [document, expected] : cases)
        EXPECT_EQ(TOMLStrings::parse(document), expected) << document.toStdString();
}

TEST(TOMLStringsTest, CodexConfiguredModel) {
    // The selected profile's m1 wins over the top-level m0.
    EXPECT_EQ(SessionIDs::codexConfiguredModelFromToml(
                  "profile = \"fast\"\nmodel = \"m0\"\n[profiles.fast]\nmodel = \"m1\"\n"),
              QString("m1"));
    // The profile exists but names no model, so the top-level one applies.
    EXPECT_EQ(SessionIDs::codexConfiguredModelFromToml(
                  "profile = \"fast\"\nmodel = \"m0\"\n[profiles.fast]\nother = \"x\"\n"),
              QString("m0"));
    // A model line after the profile's header belongs to the profile.
    EXPECT_EQ(SessionIDs::codexConfiguredModelFromToml(
                  "profile = \"fast\"\n[profiles.fast]\nmodel = \"m1\"\n"),
              QString("m1"));
    // A number is not a string value, so there is no model at all, not "5".
    EXPECT_EQ(SessionIDs::codexConfiguredModelFromToml("model = 5"), std::nullopt);
}

} // namespace
