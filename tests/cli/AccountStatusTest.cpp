/*
 * Decodes account replies into a status value and checks which JSON shapes are accepted and which
 * throw. A null name or a null user becomes an empty optional, and email() is empty when there is
 * no user.
 */
#include "cli/AccountStatus.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountStatus, DecodesSignedInAndSignedOutReplies) {
    const auto signedIn = Wire::decode<AccountStatus>(
        R"({"authenticated":true,"origin":"https:\/\/corvane.pelm.test",
            "user":{"id":"usr_1","email":"dana@pelm.test","name":null}})");
    EXPECT_TRUE(signedIn.authenticated);
    EXPECT_EQ(signedIn.origin, "https://corvane.pelm.test");
    EXPECT_EQ(signedIn.email(), "dana@pelm.test");
    // An ASSERT, because the next line dereferences the optional user.
    ASSERT_TRUE(signedIn.user);
    EXPECT_EQ(signedIn.user->name, std::nullopt);

    // The signed-out status built by hand around a known origin.
    const QString built = "{\"origin\":" + Wire::jsonString("https://corvane.pelm.test") +
                          ",\"authenticated\":false,\"user\":null}";
    const auto signedOut = Wire::decode<AccountStatus>(built.toStdString());
    EXPECT_EQ(signedOut,
              (AccountStatus{QString("https://corvane.pelm.test"), false, std::nullopt}));
    EXPECT_EQ(signedOut.email(), std::nullopt);
}

TEST(AccountStatus, AuthenticatedIsRequiredAndTypesAreChecked) {
    // Missing, null and string forms of "authenticated" all fail, so no value is coerced to a
    // bool. The same strictness holds inside the nested user and for the top-level type.
    const char* bad[] = {
        R"({"origin":"https://corvane.pelm.test"})",
        R"({"authenticated":null})",
        R"({"authenticated":"true"})",
        R"({"authenticated":true,"origin":5})",
        R"({"authenticated":true,"user":{"email":false}})",
        R"({"authenticated":true,"user":"dana"})",
        R"([])",
    };
    for (const char* reply : bad)
        EXPECT_THROW(Wire::decode<AccountStatus>(reply), Wire::DecodeError) << reply;
}

} // namespace
