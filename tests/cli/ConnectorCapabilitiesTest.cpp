/*
 * Decodes the JSON replies of the connector commands and compares the resulting fields, then
 * checks which links may be opened. The replies are literal texts, except for the catalog, which
 * comes from a fixture file. Accepted replies are paired with ones that lack a required key or
 * hold a value of the wrong type, and those have to throw Wire::DecodeError. The tests share no
 * state, so they can run in any order.
 */
#include "cli/ConnectorCapabilities.h"

#include "cli/ConnectorCatalogList.h"
#include "cli/ConnectorLink.h"
#include "cli/ConnectorMutation.h"
#include "cli/ConnectorRemoval.h"
#include "cli/ConnectorStatus.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The harness list stays empty, since the table below varies only the version and the names.
ConnectorCapabilities capabilities(int version, std::vector<QString> names) {
    return {version, std::move(names), {}};
}

TEST(ConnectorCapabilities, ContractNamesCountOnlyUnderVersionOne) {
    const QString mcp = ConnectorCapabilities::connectorsContract;
    const QString catalog = ConnectorCapabilities::catalogContract;
    // Names are compared exactly: the fourth row has a capital letter in one name and a trailing
    // space after the other, and neither counts. In the second row both names are right, but
    // version 2 makes them worthless.
    const struct {
        ConnectorCapabilities reply;
        bool supported;
        bool catalog;
    } cases[] = {
        {capabilities(1, {mcp, catalog}), true, true},
        {capabilities(2, {mcp, catalog}), false, false},
        {capabilities(1, {mcp}), true, false},
        {capabilities(1, {"Corvane-connectors-mcp-v1", catalog + " "}), false, false},
        {capabilities(1, {}), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reply.supported(), c.supported);
        EXPECT_EQ(c.reply.catalog(), c.catalog);
    }
    // The contract name is spelled out here instead of taken from the constant, so a change to the
    // constant alone fails this check.
    const auto decoded = Wire::decode<ConnectorCapabilities>(
        R"({"contract_version":1,"capabilities":["corvane-connectors-mcp-v1"],"harnesses":["pi"]})");
    EXPECT_TRUE(decoded.supported());
    EXPECT_EQ(decoded.harnesses, (std::vector<QString>{"pi"}));
    // An empty capability list is fine, but the harnesses key has to be present. In the next reply
    // the version is the text "1", which is not converted to a number.
    EXPECT_THROW(Wire::decode<ConnectorCapabilities>(R"({"contract_version":1,"capabilities":[]})"),
                 Wire::DecodeError);
    EXPECT_THROW(Wire::decode<ConnectorCapabilities>(
                     R"({"contract_version":"1","capabilities":[],"harnesses":[]})"),
                 Wire::DecodeError);
}

TEST(CatalogConnector, CatalogDecodesWithOptionalFieldsAndReleaseLabels) {
    QFile file(TestEnvironment::fixture("service/connectors-list.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto list = Wire::decode<ConnectorCatalogList>(file.readAll().toStdString());
    // ASSERT ends the test here on a wrong size, because the indexing below would read past the
    // end of the vector.
    ASSERT_EQ(list.connectors.size(), 4u);
    EXPECT_TRUE(list.available);
    EXPECT_EQ(list.connectors[0].releaseLabel(), "Beta");
    EXPECT_EQ(list.connectors[0].logoUrl, "https://logos.pelm.test/slack.svg");
    EXPECT_EQ(list.connectors[1].releaseLabel(), std::nullopt);
    EXPECT_EQ(list.connectors[1].internalService, true);
    EXPECT_EQ(list.connectors[1].description, std::nullopt);
    EXPECT_EQ(list.connectors[2].releaseLabel(), "Alpha");
    EXPECT_EQ(list.connectors[3].releaseLabel(), std::nullopt);
    EXPECT_EQ(list.connectors[2].id(), "notion");

    // One entry without availability fails the whole list.
    EXPECT_THROW(Wire::decode<ConnectorCatalogList>(
                     R"({"contract_version":1,"available":true,"connectors":[
                         {"key":"a","title":"A","availability":"self_service","connected":false},
                         {"key":"b","title":"B","connected":false}]})"),
                 Wire::DecodeError);
}

TEST(ConnectorStatus, RepliesAndTheirRequiredKeys) {
    const auto status = Wire::decode<ConnectorStatus>(
        R"({"contract_version":1,"authorization":"something_new",
            "harnesses":[{"harness":"codex","state":"enabled"}]})");
    // The authorization word is not checked against a known set, so a new one reaches the caller
    // unchanged instead of failing the reply.
    EXPECT_EQ(status.authorization, "something_new");
    EXPECT_EQ(status.harnesses, (std::vector<ConnectorStatus::Registration>{{"codex", "enabled"}}));
    // A registration without its state fails the whole reply, not just that entry.
    EXPECT_THROW(
        Wire::decode<ConnectorStatus>(
            R"({"contract_version":1,"authorization":"authorized","harnesses":[{"harness":"codex"}]})"),
        Wire::DecodeError);

    const auto mutation = Wire::decode<ConnectorMutation>(
        R"({"contract_version":1,"harness":"codex","state":"enabled"})");
    EXPECT_EQ(mutation.state, "enabled");
    EXPECT_THROW(Wire::decode<ConnectorMutation>(R"({"contract_version":1,"harness":"codex"})"),
                 Wire::DecodeError);

    EXPECT_EQ(
        Wire::decode<ConnectorRemoval>(
            R"({"connector":{"key":"a","title":"A","availability":"admin","connected":false}})")
            .connector.availability,
        "admin");
    // The nested connector keeps its own required keys: here the title is missing.
    EXPECT_THROW(Wire::decode<ConnectorRemoval>(
                     R"({"connector":{"key":"a","availability":"admin","connected":false}})"),
                 Wire::DecodeError);
}

TEST(ConnectorLink, OnlySecureAddressesMayBeOpened) {
    // The https scheme alone is not enough: a URL also needs a host and must carry no user name or
    // password. Plain http is refused even for localhost.
    const std::pair<const char*, bool> cases[] = {
        {"https://slack.test/oauth?state=1", true},
        {"http://slack.test/oauth", false},
        {"http://localhost/oauth", false},
        {"javascript:alert(1)", false},
        {"https://user:pw@slack.test/", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases)
        EXPECT_EQ(ConnectorLink({"slack", url}).openableURL().has_value(), openable) << url;
    // Decoding requires the url key. Whether its value may be opened is decided later, by
    // openableURL().
    EXPECT_THROW(Wire::decode<ConnectorLink>(R"({"key":"slack"})"), Wire::DecodeError);
}

} // namespace
