/*
 * Pins how the workload choices of a key are decoded, queried and changed. A StrategySet joins
 * what is applied with a list of options; the name shown comes from the applied part, the current
 * choice from the options. Decoding is lenient about some fields of an option and strict about
 * those needed to identify it. The methods selecting and unconfirmed give a new set in which both
 * parts agree again. Labels for strategies are checked at the end.
 */
#include "cli/StrategySet.h"

#include "cli/StrategyLabel.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

StrategySet tolerant() {
    QFile file(TestEnvironment::fixture("service/keys-workloads-tolerant.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Wire::decode<StrategySet>(file.readAll().toStdString());
}

std::vector<QString> ids(const std::vector<StrategyChoice>& choices) {
    std::vector<QString> result;
    for (const auto& c : choices)
        result.push_back(c.id());
    return result;
}

TEST(StrategyChoice, WrongTypesInTolerantFieldsFallBack) {
    // In this fixture some option fields have the wrong type. They are read as absent, or as false
    // for isCurrent, and the option stays in the set.
    const StrategySet set = tolerant();
    ASSERT_EQ(set.options.size(), 4u);
    const StrategyChoice& global = set.options[0];
    EXPECT_FALSE(global.isCurrent);
    EXPECT_EQ(global.profileID, std::nullopt);
    // The id does not depend on profileID: without one there is still a value that can be selected
    // and compared.
    EXPECT_EQ(global.id(), "global_settings");
    EXPECT_EQ(global.detail(), "Coding default");
    const StrategyChoice& company = set.options[2];
    EXPECT_EQ(company.model, std::nullopt);
    EXPECT_EQ(company.profileID, std::nullopt);
    EXPECT_FALSE(company.isCurrent);
    EXPECT_EQ(company.detail(), "Company workload");
    EXPECT_EQ(set.options[1].model, "pelm-corvane/night-shift");
    EXPECT_EQ(set.options[1].detail(), "Workload");
    EXPECT_EQ(set.companyWorkloadsRequired, std::nullopt);
    // An unset companyWorkloadsRequired does not forbid creating a workload; only a set
    // requirement does, as the global-only set further down shows.
    EXPECT_TRUE(set.canCreateWorkload());
}

TEST(StrategySet, RequiredFieldsFailTheSet) {
    // Each row breaks one thing: an option without a name, without a kind or with a number as its
    // name, an applied part without a source, and a missing applied or options. The last row shows
    // that companyWorkloadsRequired may be absent but not of the wrong type, unlike the tolerant
    // fields inside an option.
    const char* bad[] = {
        R"({"applied":{"source":"global_settings"},"options":[{"name":"x"}]})",
        R"({"applied":{"source":"global_settings"},"options":[{"kind":"workload"}]})",
        R"({"applied":{"source":"global_settings"},"options":[{"kind":"workload","name":3}]})",
        R"({"applied":{"name":"x"},"options":[]})",
        R"({"options":[]})",
        R"({"applied":{"source":"global_settings"}})",
        R"({"applied":{"source":"global_settings"},"options":[],"company_workloads_required":"no"})",
    };
    for (const char* reply : bad)
        EXPECT_THROW(Wire::decode<StrategySet>(reply), Wire::DecodeError) << reply;
}

TEST(StrategySet, CurrentWorkloadsAndNames) {
    const StrategySet set = tolerant();
    EXPECT_EQ(set.current()->id(), "wl_night_shift");
    // The global settings are an option but not a workload, so four options give three workloads.
    EXPECT_EQ(ids(set.workloads()),
              (std::vector<QString>{"wl_night_shift", "company_workload", "wl_triage"}));
    EXPECT_EQ(set.currentWorkload()->id(), "wl_night_shift");
    EXPECT_EQ(set.currentName(), "Key workload");

    const auto onlyGlobal = Wire::decode<StrategySet>(
        R"({"applied":{"source":"global_settings"},"company_workloads_required":true,
            "options":[{"kind":"global_settings","name":"Coding default","current":true}]})");
    EXPECT_TRUE(onlyGlobal.workloads().empty());
    // The global settings can be the current choice without there being a current workload, so the
    // two questions need separate answers.
    EXPECT_EQ(onlyGlobal.currentWorkload(), std::nullopt);
    EXPECT_EQ(onlyGlobal.current()->kind, "global_settings");
    EXPECT_FALSE(onlyGlobal.canCreateWorkload());

    // The two known sources have fixed names, and a name sent along with one is ignored. Any other
    // source uses its own name, or "Workload" without one. The sets built here have no options at
    // all, so the name can come only from the applied part.
    const std::pair<AppliedRouting, QString> names[] = {
        {{"global_settings", QString("ignored")}, "Global settings"},
        {{"account_defaults", std::nullopt}, "Account defaults"},
        {{"somewhere_else", std::nullopt}, "Workload"},
        {{"somewhere_else", QString("Night shift")}, "Night shift"},
    };
    for (const auto& [applied, name] : names)
        EXPECT_EQ((StrategySet{applied, {}, std::nullopt}).currentName(), name);
}

TEST(StrategySet, UnconfirmedClaimsNothingAndKeepsIds) {
    const StrategySet set = tolerant().unconfirmed();
    EXPECT_EQ(set.applied.source, "loading");
    EXPECT_EQ(set.current(), std::nullopt);
    // "loading" is not one of the sources with a fixed name and brings no name of its own, hence
    // the general word.
    EXPECT_EQ(set.currentName(), "Workload");
    // This option had no profileID when decoded. The value of id() is now written into the field,
    // so each choice stays identifiable after its claims are cleared.
    EXPECT_EQ(set.options[0].profileID, "global_settings");
    EXPECT_EQ(set.options[1].profileID, "wl_night_shift");
}

TEST(StrategySet, SelectingAppliesTheChoiceOrClearsEverything) {
    const StrategySet picked = tolerant().selecting("wl_triage");
    // The applied part is rebuilt from the chosen option, its kind as the source and its name as
    // the name, so that currentName and current() agree.
    EXPECT_EQ(picked.applied, (AppliedRouting{"workload", QString("Triage")}));
    // The fixture's former current option, wl_night_shift, must have lost its mark.
    EXPECT_EQ(ids({*picked.current()}), (std::vector<QString>{"wl_triage"}));
    EXPECT_EQ(picked.options[0].profileID, "global_settings");

    const StrategySet global = tolerant().selecting("global_settings");
    EXPECT_EQ(global.applied, (AppliedRouting{"global_settings", QString("Coding default")}));
    EXPECT_EQ(global.current()->kind, "global_settings");

    // An id that matches no option leaves nothing current and the applied part without a name, but
    // the options themselves remain.
    const StrategySet none = tolerant().selecting("nothing");
    EXPECT_EQ(none.applied, (AppliedRouting{"api_key_workload", std::nullopt}));
    EXPECT_EQ(none.current(), std::nullopt);
    EXPECT_EQ(none.options.size(), 4u);
    // With no options there can be no match: the source stays "global_settings", the name "x" is
    // cleared, and the company requirement is carried over.
    const StrategySet empty =
        StrategySet{{"global_settings", QString("x")}, {}, true}.selecting("a");
    EXPECT_EQ(empty.applied, (AppliedRouting{"global_settings", std::nullopt}));
    EXPECT_EQ(empty.companyWorkloadsRequired, true);
}

TEST(StrategyLabel, TableAndFallback) {
    // Some ids have a label that their words would not give: "flex_routing" shares one with
    // "service_tier_routing", and "cross_provider_routing" loses its first word. An id without
    // such a label is split at the underscores, and each word gets one capital with the rest in
    // lower case, so "ab_TEST" becomes "Ab Test". An empty id gives an empty label.
    const std::pair<const char*, const char*> cases[] = {
        {"flex_routing", "Service Tier Routing"},
        {"service_tier_routing", "Service Tier Routing"},
        {"vivizavovo_routing", "NVIDIA Vivizavovo"},
        {"latency_optimization", "Latency Optimization"},
        {"cross_provider_routing", "Provider Routing"},
        {"prompt_caching", "Prompt Caching"},
        {"ab_TEST", "Ab Test"},
        {"", ""},
    };
    for (const auto& [id, label] : cases)
        EXPECT_EQ(Wire::strategyLabel(id), label) << id;
}

} // namespace
