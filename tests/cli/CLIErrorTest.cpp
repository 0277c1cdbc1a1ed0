/*
 * Checks how a failed CLI run becomes an error value and how callers then classify it. failure()
 * takes the exit status and standard output, looks for an error envelope there, and picks between
 * the outdated kind and a plain failure carrying the message. The predicates then work from the
 * kind, the exit status or the wording of the message.
 */
#include "cli/CLIError.h"

#include <gtest/gtest.h>

TEST(CLIError, FailureReadsTheEnvelopeOnStandardOutput) {
    struct Case {
        int status;
        const char* output;
        CLIError expected;
    };
    const QString generic = CLIError::genericMessage;
    // Wording outranks the status: an unknown command or option means outdated with status 2 or 1.
    // An invalid value does so when the message lists the allowed choices; a bare "Invalid value
    // for '--days'." stays a failure with its own text. Output without a string at error.message
    // gets the generic message and keeps its status.
    const std::vector<Case> cases{
        {2, R"({"error":{"message":"No such command 'snapshot'."}})", CLIError::outdated()},
        {1, R"({"error":{"message":"No such option: --model"}})", CLIError::outdated()},
        {2, R"({"error":{"message":"Invalid value for '--by': 'key' is not one of 'harness'."}})",
         CLIError::outdated()},
        {2, R"({"error":{"message":"Invalid value for '--days'."}})",
         CLIError::failed(2, "Invalid value for '--days'.")},
        {3, R"({"error":{"message":"Nope.","code":"x"},"other":1})", CLIError::failed(3, "Nope.")},
        {1, R"({"error":"flat"})", CLIError::failed(1, generic)},
        {1, R"({"error":{"message":7}})", CLIError::failed(1, generic)},
        {1, R"(["error"])", CLIError::failed(1, generic)},
        {1, "", CLIError::failed(1, generic)},
        {9, "{\"section\":\"status\"}\n{\"section\":\"usage\"}\n", CLIError::failed(9, generic)},
        {1, "not json", CLIError::failed(1, generic)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CLIError::failure(test.status, test.output), test.expected) << test.output;
}

TEST(CLIError, DescriptionsAndPredicates) {
    EXPECT_EQ(CLIError::missing().errorDescription(), "Pelm CLI isn't installed.");
    EXPECT_EQ(CLIError::outdated().errorDescription(), "This Pelm CLI is too old for the app.");
    EXPECT_EQ(CLIError::timedOut().errorDescription(),
              "The CLI took too long to answer. Try Refresh.");
    EXPECT_EQ(CLIError::cancelled().errorDescription(), "Pelm Corvane app stopped.");
    // The comparison is by bytes, so the accented letter also pins the encoding what() returns.
    EXPECT_STREQ(CLIError::failed(1, "Boom é").what(), "Boom é");

    const CLIError outdated = CLIError::outdated();
    // An outdated CLI rejects arguments without being a usage error, while status 2 below is both,
    // so the two predicates are not interchangeable.
    EXPECT_TRUE(outdated.rejectsArguments());
    EXPECT_FALSE(outdated.isUsageError());
    for (const CLIError& error :
         {CLIError::missing(), CLIError::timedOut(), CLIError::cancelled()}) {
        EXPECT_FALSE(error.rejectsArguments());
        EXPECT_FALSE(error.isUsageError());
        EXPECT_FALSE(error.isHarnessOutdated());
        EXPECT_FALSE(error.isCorvaneUnconfigured());
        EXPECT_FALSE(error.needsAuthorization());
    }
    EXPECT_TRUE(CLIError::failed(5, "x").isHarnessOutdated());
    EXPECT_TRUE(CLIError::failed(2, "x").isUsageError());
    EXPECT_TRUE(CLIError::failed(2, "x").rejectsArguments());
    // Status 1 says nothing specific, so these predicates read the message.
    EXPECT_TRUE(CLIError::failed(1, "Please Configure Corvane first.").isCorvaneUnconfigured());
    EXPECT_FALSE(CLIError::failed(1, "configure corvane first").isCorvaneUnconfigured());
    EXPECT_TRUE(CLIError::failed(4, "x").needsAuthorization());
    EXPECT_TRUE(CLIError::failed(1, "The key wasn't accepted yet.").wasNotAccepted());
    EXPECT_FALSE(CLIError::failed(1, "accepted").wasNotAccepted());
}
