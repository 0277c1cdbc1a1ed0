/*
 * Decodes workload replies and checks the texts derived from them: strategy label, rows, slug and
 * savings tags. Apart from the fixture test, replies go through detail(), which lets
 * Wire::DecodeError escape, so it also serves the test that expects failures. rows() is given a
 * function that turns a model id into display text, and shown() plays that part here.
 */
#include "cli/WorkloadDetail.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Row = WorkloadDetail::Row;

// The brackets mark what went through the naming function: "<a>" did, while "Not set" and the
// benchmark id "swe" reach their rows without it.
QString shown(const QString& id) {
    return "<" + id + ">";
}

WorkloadDetail detail(const char* json) {
    return Wire::decode<WorkloadDetail>(json);
}

TEST(WorkloadDetail, DecodesTheFixture) {
    QFile file(TestEnvironment::fixture("service/workloads-show-night-shift.json"));
    // Stops here so that a fixture that cannot be opened is reported as such and not as a decoding
    // failure.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto night = Wire::decode<WorkloadDetail>(file.readAll().toStdString());
    EXPECT_EQ(night.strategyLabel(), "Vivizavovo");
    EXPECT_TRUE(night.editableHere());
    EXPECT_EQ(night.rows(shown), (std::vector<Row>{{"Capable", "<claude-opus-4-1>"},
                                                   {"Efficient", "<claude-haiku-4-5>"}}));
    EXPECT_EQ(night.slug(), "pelm-corvane/night-shift");
    EXPECT_EQ(night.savingsTags(), (std::vector<QString>{"Cost Efficient on", "Lowest cost"}));
}

TEST(WorkloadDetail, MissingRequiredKeysFailTheWorkload) {
    // id and name are required. The other blocks may be absent, but once present they must be
    // whole: auto_routing_settings needs candidates, a candidate needs its model, and a benchmark
    // needs both benchmark_id and weight.
    const char* bad[] = {
        R"({"name":"W"})",
        R"({"id":"w"})",
        R"({"id":"w","name":"W","auto_routing_settings":{}})",
        R"({"id":"w","name":"W","auto_routing_settings":{"candidates":[{"description":"d"}]}})",
        R"({"id":"w","name":"W","benchmarks":[{"weight":10}]})",
        R"({"id":"w","name":"W","benchmarks":[{"benchmark_id":"swe"}]})",
        R"({"id":"w","name":"W","benchmarks":[{"benchmark_id":"swe","weight":"10"}]})",
        R"({"id":"w","name":"W","candidate_models":[1]})",
    };
    for (const char* reply : bad)
        EXPECT_THROW(detail(reply), Wire::DecodeError) << reply;
}

TEST(WorkloadDetail, RowsByStrategy) {
    // Both rows appear even without vivizavovo_settings; an unset efficient model reads as a
    // default, an unset capable one as "Not set".
    EXPECT_EQ(detail(R"({"id":"w","name":"W","harness_strategy":"vivizavovo"})").rows(shown),
              (std::vector<Row>{{"Capable", "Not set"}, {"Efficient", "Corvane's default"}}));
    EXPECT_EQ(detail(R"({"id":"w","name":"W","harness_strategy":"model_list",
                        "candidate_models":["a","b","c"]})")
                  .rows(shown),
              (std::vector<Row>{{"First", "<a>"}, {"Then", "<b>"}, {"Then", "<c>"}}));
    // The first candidate alone carries the caption; the later ones leave it blank, where a model
    // list repeats "Then".
    EXPECT_EQ(detail(R"({"id":"w","name":"W","harness_strategy":"classifier",
                        "auto_routing_settings":{"candidates":[{"model":"a"},{"model":"b"},{"model":"c"}]}})")
                  .rows(shown),
              (std::vector<Row>{{"Picks", "<a>"}, {"", "<b>"}, {"", "<c>"}}));
    // The weight becomes the caption, and a weight of 0 still gets its row.
    EXPECT_EQ(detail(R"({"id":"w","name":"W","harness_strategy":"benchmark",
                        "benchmarks":[{"benchmark_id":"swe","weight":60},{"benchmark_id":"tb","weight":0}]})")
                  .rows(shown),
              (std::vector<Row>{{"60%", "swe"}, {"0%", "tb"}}));
    EXPECT_TRUE(
        detail(R"({"id":"w","name":"W","harness_strategy":"model_list"})").rows(shown).empty());
    // Without a harness_strategy no rows come out, even though candidate_models has an entry.
    EXPECT_TRUE(detail(R"({"id":"w","name":"W","candidate_models":["a"]})").rows(shown).empty());
}

TEST(WorkloadDetail, LabelsSlugAndTags) {
    // A missing strategy and an unknown one such as "provider_pinned" both read "Unavailable" and,
    // as checked below, cannot be edited here. Neither fails the decode.
    const std::pair<const char*, const char*> labels[] = {
        {R"({"id":"w","name":"W"})", "Unavailable"},
        {R"({"id":"w","name":"W","harness_strategy":"benchmark"})", "Benchmarks"},
        {R"({"id":"w","name":"W","harness_strategy":"model_list"})", "Model list"},
        {R"({"id":"w","name":"W","harness_strategy":"classifier"})", "Classifier"},
        {R"({"id":"w","name":"W","harness_strategy":"provider_pinned"})", "Unavailable"},
    };
    for (const auto& [json, label] : labels)
        EXPECT_EQ(detail(json).strategyLabel(), label) << json;
    EXPECT_FALSE(
        detail(R"({"id":"w","name":"W","harness_strategy":"provider_pinned"})").editableHere());
    EXPECT_FALSE(detail(R"({"id":"w","name":"W"})").editableHere());

    // A model that merely repeats the name gives no slug, just as a missing model does.
    EXPECT_EQ(detail(R"({"id":"w","name":"same","model":"same"})").slug(), std::nullopt);
    EXPECT_EQ(detail(R"({"id":"w","name":"W"})").slug(), std::nullopt);

    EXPECT_TRUE(detail(R"({"id":"w","name":"W"})").savingsTags().empty());
    // False and absent differ: a false flag yields "Cost Efficient off", an absent one yields no
    // tag, so the flag must not default to false when decoded.
    EXPECT_EQ(detail(R"({"id":"w","name":"W","cost_efficient_routing_enabled":false,
                        "provider_routing_preference":"PREFER_FAST"})")
                  .savingsTags(),
              (std::vector<QString>{"Cost Efficient off", "Prefer fast"}));
}

} // namespace
