#include "StandInCLI.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "platform/Json.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The stand-in's record of what it was started with.
Json lastStart() {
    // Each start record overwrites the one before, so when several runs were logged the last one
    // in the log wins.
    Json last;
    for (const Json& entry :
         StandInLog::records(qEnvironmentVariable("XDG_STATE_HOME") + "/pelm-standin"))
        if (entry.find("event") && entry.find("event")->toString() == "start")
            last = entry;
    EXPECT_TRUE(last.isObject());
    return last;
}

} // namespace

TEST(CLIWorkerStandIn, ReadsAReplyAndPassesTheContract) {
    if (TestEnvironment::pelm().isEmpty())
        GTEST_SKIP() << "no stand-in CLI in this build";
    TestEnvironment::setEnv("PELM_CORVANE_CONFIGURE_API_KEY", "sk_cv_from_the_app_environment");
    CLIWorker worker;
    const Json reply = Json::parse(worker.run(standIn(), Command::accountStatus).toStdString());
    EXPECT_TRUE(reply.isObject());
    EXPECT_TRUE(reply.find("authenticated"));

    const Json start = lastStart();
    Json::Array expected;
    // The worker was given the bare command, so a match shows that run() itself puts the prefix in
    // front.
    for (const QString& word : Command::arguments(Command::accountStatus))
        expected.push_back(word);
    Json::Array argv = start.find("argv")->toArray();
    // The first element is the program, which Command::arguments doesn't produce.
    argv.erase(argv.begin());
    EXPECT_EQ(Json(argv), Json(expected));
    EXPECT_EQ(start.find("stdin")->toString(), "/dev/null");
    const Json* env = start.find("env");
    EXPECT_EQ(env->find("PELM_NO_TOOL_AVAILABILITY")->toString(), "1");
    // The key set in the app's environment above must not reach the child, which logs only whether
    // it saw one.
    EXPECT_FALSE(env->find("configure_key_present")->toBool());
}

TEST(CLIWorkerStandIn, AFailedCommandGivesItsEnvelopeMessage) {
    if (TestEnvironment::pelm().isEmpty())
        GTEST_SKIP() << "no stand-in CLI in this build";
    CLIWorker worker;
    try {
        worker.run(standIn(), {"no-such-group"});
        ADD_FAILURE();
    } catch (const CLIError& error) {
        // An unknown command group is reported as an outdated CLI, not as a plain failure.
        EXPECT_EQ(error.kind(), CLIError::Kind::outdated) << error.errorDescription().toStdString();
    }
}
