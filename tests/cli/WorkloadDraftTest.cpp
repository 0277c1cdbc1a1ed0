/*
 * Checks the editable form of a workload: when it is complete, which command-line arguments it
 * gives, and how a saved workload fills it. The draft keeps the fields of the different strategies
 * side by side, and strategy decides which of them complete() and strategyArguments() read. Saved
 * workloads arrive as a WorkloadDetail from Wire::decode and pass through the draft's constructor.
 * The last test decodes the option lists for benchmarks and model pairs.
 */
#include "cli/WorkloadDraft.h"

#include "cli/BenchmarkOptions.h"
#include "cli/VivizavovoOptions.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Strategy = WorkloadDraft::Strategy;

WorkloadDetail nightShift() {
    QFile file(TestEnvironment::fixture("service/workloads-show-night-shift.json"));
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Wire::decode<WorkloadDetail>(file.readAll().toStdString());
}

TEST(WorkloadDraft, CompletenessByStrategy) {
    WorkloadDraft draft;
    // Each round switches the strategy and then fills the field it needs. The draft turns
    // incomplete at every switch although the earlier fields are still filled, so complete() looks
    // at the current strategy alone. For Vivizavovo a capable model is enough; the efficient one
    // may stay unset.
    EXPECT_EQ(draft.strategy, Strategy::Vivizavovo);
    EXPECT_FALSE(draft.complete());
    draft.capable = QStringLiteral("claude-opus-4-1");
    EXPECT_TRUE(draft.complete());
    draft.strategy = Strategy::Classifier;
    EXPECT_FALSE(draft.complete());
    draft.candidates.push_back({"a", "", std::nullopt});
    EXPECT_TRUE(draft.complete());
    draft.strategy = Strategy::Benchmark;
    EXPECT_FALSE(draft.complete());
    draft.weights.push_back({"swe", 100});
    EXPECT_TRUE(draft.complete());
    draft.strategy = Strategy::ModelList;
    EXPECT_FALSE(draft.complete());
    draft.models.push_back("a");
    EXPECT_TRUE(draft.complete());
}

TEST(WorkloadDraft, UnchangedVivizavovoEditKeepsItsEffortInOneSortedDocument) {
    WorkloadDraft draft(nightShift());
    // The fixture has a slug, but the draft does not take it over.
    EXPECT_EQ(draft.slug, "");
    ASSERT_TRUE(draft.savedEffort);
    // While the saved effort applies, the settings go out as one --json word that carries the
    // effort along with the models. Once it no longer applies, the plain model options are used,
    // as further down.
    EXPECT_EQ(draft.strategyArguments(),
              QStringList{R"(--json={"vivizavovo_settings":{"capable_model":"claude-opus-4-1",)"
                          R"("efficient_model":"claude-haiku-4-5","effort":"high"}})"});

    // An unset efficient model is left out of the document, not sent as null or as an empty
    // string.
    draft.efficient.reset();
    EXPECT_EQ(draft.strategyArguments(),
              QStringList{R"(--json={"vivizavovo_settings":{"capable_model":"claude-opus-4-1",)"
                          R"("effort":"high"}})"});

    // Another capable model drops the effort, which belonged to the old one.
    draft.efficient = QStringLiteral("claude-haiku-4-5");
    draft.capable = QStringLiteral("claude-sonnet-4-5");
    EXPECT_EQ(draft.strategyArguments(), (QStringList{"--capable-model=claude-sonnet-4-5",
                                                      "--efficient-model=claude-haiku-4-5"}));
    // A new draft has no capable model, so there is nothing to send.
    EXPECT_TRUE(WorkloadDraft().strategyArguments().isEmpty());
}

TEST(WorkloadDraft, EditingFillsEveryStrategyAndUnknownStrategiesStartAsVivizavovo) {
    // The strategy is one the draft does not know, so it falls back to Vivizavovo. The lists of
    // the other strategies are filled all the same and are there after a switch.
    const auto detail = Wire::decode<WorkloadDetail>(R"({
        "id": "w", "name": "W", "harness_strategy": "provider_pinned",
        "candidate_models": ["a", "b"],
        "auto_routing_settings": {"candidates": [{"model": "m", "reasoning_effort": "low"}]},
        "benchmarks": [{"benchmark_id": "swe", "weight": 60}],
        "vivizavovo_settings": {"effort": "high"}})");
    const WorkloadDraft draft(detail);
    EXPECT_EQ(draft.strategy, Strategy::Vivizavovo);
    EXPECT_EQ(draft.models, (std::vector<QString>{"a", "b"}));
    ASSERT_EQ(draft.candidates.size(), 1u);
    // A description missing from the reply becomes an empty string, while the effort stays
    // optional.
    EXPECT_EQ(draft.candidates[0], (WorkloadDraft::Candidate{"m", "", QString("low")}));
    EXPECT_EQ(draft.weights, (std::vector<WorkloadDraft::Weight>{{"swe", 60}}));
    EXPECT_FALSE(draft.capable);
    // The reply has an effort but no capable model for it to belong to, so the effort is not kept.
    EXPECT_FALSE(draft.savedEffort);
}

TEST(WorkloadDraft, DocumentsAreCompactSortedAndExact) {
    WorkloadDraft draft;
    draft.strategy = Strategy::Classifier;
    // An incomplete classifier draft still gives a document, with an empty array. It is complete()
    // that tells such a draft apart, not the arguments.
    EXPECT_EQ(draft.strategyArguments(),
              QStringList{R"(--json={"auto_routing_settings":{"candidates":[]}})"});
    // Keys are sorted, so description precedes model although Candidate holds the model first, but
    // the candidates keep their own order. An empty description is written, an unset effort is
    // left out. Slashes and quotes are escaped, é is not.
    draft.candidates = {{"meta-llama/llama-4", "", std::nullopt},
                        {"b", "Hard \"multi-file\" work, caf\u00e9", QString("high")}};
    EXPECT_EQ(draft.strategyArguments(),
              QStringList{R"(--json={"auto_routing_settings":{"candidates":[)"
                          R"({"description":"","model":"meta-llama\/llama-4"},)"
                          R"({"description":"Hard \"multi-file\" work, café","model":"b",)"
                          R"("reasoning_effort":"high"}]}})"});

    draft.strategy = Strategy::Benchmark;
    draft.weights = {{"swe_bench_verified", 60}, {"terminal_bench", 40}};
    EXPECT_EQ(draft.strategyArguments(),
              QStringList{R"(--json={"benchmarks":[{"benchmark_id":"swe_bench_verified",)"
                          R"("weight":60},{"benchmark_id":"terminal_bench","weight":40}]})"});
}

TEST(WorkloadDraft, ModelListSendsOneJoinedOptionPerModel) {
    WorkloadDraft draft;
    draft.strategy = Strategy::ModelList;
    // Unlike the classifier above, an empty model list gives no argument at all.
    EXPECT_TRUE(draft.strategyArguments().isEmpty());
    // A value that looks like an option stays inside its own "--model=" word.
    draft.models = {"a", "b", "--help"};
    EXPECT_EQ(draft.strategyArguments(), (QStringList{"--model=a", "--model=b", "--model=--help"}));
}

TEST(WorkloadDraft, SlugTable) {
    // Accents are dropped, letters lower-cased, and a run of other characters becomes one hyphen,
    // with none at either end. An emoji of several code units is one run: "a", thumbs-up with skin
    // tone, "b" gives "a-b". The limit is 64: 63 a's and a hyphen fill it, and the hyphen, now
    // last, goes, leaving 63. With 62 a's, "-b" just fits.
    const std::pair<QString, QString> cases[] = {
        {"Café au lait!", "cafe-au-lait"},
        {"  !!  ..", ""},
        {"Night \U0001F319 shift", "night-shift"},
        {"\U0001F44D\U0001F3FD go", "go"},
        {"a\U0001F44D\U0001F3FDb", "a-b"},
        {"\u65E5\u672C team", "team"},
        {"\u00DCn\u00EFc\u00F6d\u00E9", "unicode"},
        {"under_score--dash", "under-score-dash"},
        {"trailing!!", "trailing"},
        {QString(70, 'a'), QString(64, 'a')},
        {QString(63, 'a') + " bbb", QString(63, 'a')},
        {QString(62, 'a') + "  b", QString(62, 'a') + "-b"},
    };
    for (const auto& [name, slug] : cases)
        EXPECT_EQ(WorkloadDraft::slugFrom(name), slug) << name.toStdString();
}

TEST(WorkloadDraft, StrategyNames) {
    EXPECT_EQ(WorkloadDraft::title(Strategy::Benchmark), "Benchmarks");
    EXPECT_EQ(WorkloadDraft::raw(Strategy::ModelList), "model_list");
    // Raw names match exactly, case included. An unknown or absent one gives nullopt here; the
    // fallback to Vivizavovo belongs to building a draft from a detail.
    EXPECT_EQ(WorkloadDraft::strategyFromRaw(QString("model_list")), Strategy::ModelList);
    EXPECT_EQ(WorkloadDraft::strategyFromRaw(QString("Model_list")), std::nullopt);
    EXPECT_EQ(WorkloadDraft::strategyFromRaw(std::nullopt), std::nullopt);
}

TEST(WorkloadOptions, DecodeAndFilterLikeEveryPicker) {
    const auto benchmarks = Wire::decode<BenchmarkOptions>(
        R"({"max_selections": 3, "data": [{"id": "swe", "name": "SWE-bench"}]})");
    EXPECT_EQ(benchmarks.maxSelections, 3);
    EXPECT_EQ(benchmarks.data, (std::vector<BenchmarkOptions::Option>{{"swe", "SWE-bench"}}));
    // max_selections is required even when no options are listed, and an option needs its name as
    // well as its id.
    EXPECT_THROW(Wire::decode<BenchmarkOptions>(R"({"data": []})"), Wire::DecodeError);
    EXPECT_THROW(Wire::decode<BenchmarkOptions>(R"({"max_selections": 3, "data": [{"id": "x"}]})"),
                 Wire::DecodeError);

    // Of three capable models the first alone is left: the Bedrock entry goes, and so does the one
    // whose display name differs from the first in case only. The delimiter j is needed because
    // (Bedrock)" would end a plain raw string.
    const auto pairs = Wire::decode<VivizavovoOptions>(R"j({
        "capable_models": [{"id": "claude-opus-4-1", "display_name": "Claude Opus 4.1"},
                           {"id": "anthropic.claude-opus", "display_name": "Claude Opus (Bedrock)"},
                           {"id": "claude-opus-4-1b", "display_name": "claude opus 4.1"}],
        "efficient_models": []})j");
    ASSERT_EQ(pairs.capable().size(), 1u);
    EXPECT_EQ(pairs.capable()[0],
              (ModelChoice{"claude-opus-4-1", "Claude Opus 4.1", std::nullopt}));
    EXPECT_TRUE(pairs.efficient().empty());
    EXPECT_THROW(Wire::decode<VivizavovoOptions>(R"({"capable_models": []})"), Wire::DecodeError);
    // The label key is display_name here, unlike the name of the benchmark options, so a model
    // that has just a name fails.
    EXPECT_THROW(Wire::decode<VivizavovoOptions>(
                     R"({"capable_models": [{"id": "a", "name": "A"}], "efficient_models": []})"),
                 Wire::DecodeError);
}

} // namespace
