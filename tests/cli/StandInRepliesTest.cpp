// Every reply of the stand-in CLI decodes into its record, so the records and the CLI's shapes
// cannot drift apart unnoticed.
#include "cli/AccountStatus.h"
#include "cli/BackgroundAgentStatus.h"
#include "cli/BenchmarkOptions.h"
#include "cli/ConnectorCapabilities.h"
#include "cli/ConnectorCatalogList.h"
#include "cli/ConnectorLink.h"
#include "cli/ConnectorMutation.h"
#include "cli/ConnectorRemoval.h"
#include "cli/ConnectorStatus.h"
#include "cli/CreatedKey.h"
#include "cli/Harness.h"
#include "cli/KeyList.h"
#include "cli/ModelCatalog.h"
#include "cli/SignInLink.h"
#include "cli/StrategySet.h"
#include "cli/VivizavovoOptions.h"
#include "cli/WorkloadDetail.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A status of -1 means that there is no exit code: the process did not finish in time, could not
// start or crashed.
struct Reply {
    int status = -1;
    std::string out;
    QString err;
};

Reply pelm(const QStringList& words) {
    QProcess process;
    // With the null device as input, a command that tries to read gets the end of input at once
    // instead of waiting for the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(TestEnvironment::pelm(),
                  QStringList{"--no-input", "--quiet", "--output", "json", "corvane"} + words);
    Reply reply;
    // Waits up to 60 seconds. After the kill it waits again, so that the process has ended before
    // its QProcess is destroyed. The early return leaves the status at -1 and both texts empty.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return reply;
    }
    // An exit code has meaning only after a normal exit, so a crash is reported as -1 rather than
    // with whatever code is left.
    reply.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output stays as raw bytes for Wire::decode, while the error text becomes a QString for
    // messages and for the search for a link.
    reply.out = process.readAllStandardOutput().toStdString();
    reply.err = QString::fromUtf8(process.readAllStandardError());
    return reply;
}

// Runs a command and decodes its output as T. A bad status is recorded without stopping, so the
// reply is still decoded and its text can appear in the failure message.
template <typename T> T decoded(const QStringList& words) {
    const Reply reply = pelm(words);
    EXPECT_EQ(reply.status, 0) << words.join(' ').toStdString() << ": " << reply.err.toStdString();
    try {
        return Wire::decode<T>(reply.out);
    } catch (const Wire::DecodeError& error) {
        ADD_FAILURE() << words.join(' ').toStdString() << ": " << error.what() << "\n" << reply.out;
        // There is no T to return, so the error goes on after the reply has been recorded, and
        // GoogleTest ends the test with it.
        throw;
    }
}

TEST(StandInReplies, AccountHarnessesKeysAndModels) {
    const auto status = decoded<AccountStatus>({"account", "status"});
    EXPECT_TRUE(status.authenticated);
    EXPECT_TRUE(status.origin.has_value());
    EXPECT_TRUE(status.email().has_value());

    const auto harnesses = decoded<std::vector<Harness>>({"configure", "list"});
    ASSERT_FALSE(harnesses.empty());
    for (const Harness& row : harnesses) {
        if (row.connected) {
            // A connected row must carry its key in shortened form, recognisable by the ellipsis.
            // The first operand keeps an absent key from being dereferenced.
            EXPECT_TRUE(row.apiKey && row.apiKey->contains(u'\u2026')) << row.harness.toStdString();
        }
    }

    const auto keys = decoded<KeyList>({"keys", "list", "--limit", "100"});
    EXPECT_FALSE(keys.data.empty());
    EXPECT_TRUE(keys.data.front().lastFour.has_value());

    // With --show-key the reply contains the secret itself, which the next two checks need.
    const auto created = decoded<CreatedKey>({"keys", "create", "--name", "Test", "--show-key"});
    EXPECT_TRUE(created.hasSecret());
    // The description is text that may be printed, so the secret must not occur in it.
    EXPECT_FALSE(created.description().contains(*created.secret()));

    // Asks for the models of each listed harness, connected or not, with one process per row.
    for (const Harness& row : harnesses) {
        const auto catalog = decoded<ModelCatalog>({"configure", "models", row.harness});
        EXPECT_FALSE(catalog.models.empty()) << row.harness.toStdString();
    }
}

TEST(StandInReplies, WorkloadsAndTheirOptions) {
    const auto set = decoded<StrategySet>({"keys", "workloads", "--harness", "claude-code"});
    EXPECT_TRUE(set.current().has_value());
    for (const StrategyChoice& choice : set.workloads()) {
        // The id from the key's workload list has to be usable as an argument here and must come
        // back unchanged; this ties the two replies together.
        const auto detail = decoded<WorkloadDetail>({"workloads", "show", choice.id()});
        EXPECT_EQ(detail.id, choice.id());
    }
    EXPECT_FALSE(decoded<BenchmarkOptions>({"workloads", "benchmarks"}).data.empty());
    const auto pairs = decoded<VivizavovoOptions>({"workloads", "vivizavovo-models"});
    EXPECT_FALSE(pairs.capable().empty());
    EXPECT_FALSE(pairs.efficient().empty());
}

TEST(StandInReplies, BackgroundAgentAndConnectors) {
    // This reply goes through the record's own decodeReply instead of Wire::decode, so the decoded
    // helper cannot be used.
    const Reply agent = pelm({"agent", "status"});
    ASSERT_EQ(agent.status, 0);
    EXPECT_NO_THROW(BackgroundAgentStatus::decodeReply(agent.out));

    const auto capabilities = decoded<ConnectorCapabilities>({"connectors", "capabilities"});
    EXPECT_TRUE(capabilities.supported());
    EXPECT_TRUE(capabilities.catalog());
    // The result is not needed: decoding without an error is the check.
    decoded<ConnectorStatus>({"connectors", "status"});
    const auto catalog = decoded<ConnectorCatalogList>({"connectors", "list"});
    ASSERT_FALSE(catalog.connectors.empty());
    // The key comes from the list just read, so connect and disconnect name a connector the CLI
    // knows.
    const QString key = catalog.connectors.front().key;
    // --no-browser asks for the link only, so that the test run opens no page.
    const auto link = decoded<ConnectorLink>({"connectors", "connect", key, "--no-browser"});
    EXPECT_TRUE(link.openableURL().has_value()) << link.url.toStdString();
    EXPECT_EQ(decoded<ConnectorRemoval>({"connectors", "disconnect", key}).connector.key, key);
    EXPECT_EQ(decoded<ConnectorMutation>({"connectors", "enable", "--harness", "codex"}).harness,
              "codex");
}

TEST(StandInReplies, SignInLinkIsFoundInTheLoginOutputOnTheAccountOrigin) {
    const auto status = decoded<AccountStatus>({"account", "status"});
    // Fatal, because the origin is dereferenced below to search for the link.
    ASSERT_TRUE(status.origin);
    const Reply login = pelm({"account", "login", "--timeout", "180", "--no-browser"});
    ASSERT_EQ(login.status, 0) << login.err.toStdString();
    // The link is expected in the error output, not in the standard output. It must also be
    // followed by white space there, because authorizeURL passes over a link that ends the text.
    const auto link = SignInLink::authorizeURL(login.err, QUrl(*status.origin));
    ASSERT_TRUE(link) << login.err.toStdString();
    EXPECT_EQ(link->path(), SignInLink::authorizePath);
    // The same text with another origin gives nothing, which shows that the origin decided the
    // match above.
    EXPECT_FALSE(SignInLink::authorizeURL(login.err, QUrl("https://elsewhere.test")));
}

} // namespace
