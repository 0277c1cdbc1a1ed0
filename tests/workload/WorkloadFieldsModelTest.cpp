/*
 * Checks the strategy fields from catalog to draft. Tests put models, benchmark options or errors
 * into a preview companion, open an editor model on one strategy and attach the fields to it.
 * Actions on the fields change the model's draft, so results are read both from the fields, as
 * choosers, rows and notes, and from the draft itself. The companion is shared by all models
 * opened in one test, so what was set in it earlier still counts later.
 */
#include "workload/WorkloadFieldsModel.h"

#include "EditorTestKit.h"
#include "companion/Companion.h"
#include "companion/ModelCatalogs.h"
#include "companion/Workloads.h"
#include "support/QtPrinters.h"
#include "workload/WorkloadEditorModel.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

// The strategy fields' states and actions over a preview companion whose catalogs the test sets.

namespace {

using Strategy = WorkloadDraft::Strategy;
using EditorTestKit::models;

QStringList ids(const ChooserConfig& chooser) {
    QStringList out;
    for (const ChooserChoice& entry : chooser.choices)
        out << entry.id;
    return out;
}

class WorkloadFieldsTest : public ::testing::Test {
protected:
    // Replaces the model of an earlier call. The strategy is set before the fields are attached,
    // so they meet the draft already on it.
    WorkloadEditorModel& open(Strategy strategy) {
        model = std::make_unique<WorkloadEditorModel>(*companion, "codex", std::nullopt);
        model->changeDraft([&](WorkloadDraft& d) { d.strategy = strategy; });
        fields.setModel(model.get());
        return *model;
    }
    std::vector<int> weights() const {
        std::vector<int> out;
        for (const auto& w : model->draft().weights)
            out.push_back(w.weight);
        return out;
    }
    QStringList benchmarks() const {
        QStringList out;
        for (const auto& w : model->draft().weights)
            out << w.benchmark;
        return out;
    }
    // Sets the options straight on the companion, with names made from the ids. The maximum is
    // separate from the number offered, so a test can make either one the limit.
    void offerBenchmarks(int max, const QStringList& ids) {
        BenchmarkOptions options;
        options.maxSelections = max;
        for (const QString& id : ids)
            options.data.push_back({id, QStringLiteral("B ") + id});
        companion->workloads().setBenchmarkOptions(options);
    }

    std::unique_ptr<Companion> companion = EditorTestKit::emptyPreview();
    std::unique_ptr<WorkloadEditorModel> model;
    WorkloadFieldsModel fields;
};

TEST_F(WorkloadFieldsTest, TheSectionFollowsTheCatalogItNeeds) {
    using Section = WorkloadFieldsModel::Section;
    auto& catalogs = companion->modelCatalogs();
    auto& workloads = companion->workloads();
    struct Case {
        Strategy strategy;
        // Brings the companion to the case's state before the editor opens. The states build on
        // each other, so the order of the cases is part of the test.
        std::function<void()> state;
        Section section;
        bool pending;
    } cases[] = {
        {Strategy::Vivizavovo, [] {}, Section::Vivizavovo, true},
        {Strategy::Vivizavovo,
         [&] {
             workloads.setWorkloadErrors({{"vivizavovo", "Update the Pelm CLI."}});
         },
         Section::Error, false},
        {Strategy::Vivizavovo,
         [&] {
             workloads.setWorkloadErrors({});
             // The efficient models are keyed by the capable model they go with, so both lists are
             // needed before nothing is pending.
             workloads.setVivizavovoCapable(models({"cap"}));
             workloads.setVivizavovoEfficient({{"cap", models({"eff"})}});
         },
         Section::Vivizavovo, false},
        {Strategy::Classifier, [] {}, Section::Classifier, true},
        // A failed catalog shows the error row, unless it is loading again.
        {Strategy::ModelList, [&] { catalogs.setPickerError("codex", "No catalog."); },
         Section::Error, false},
        {Strategy::Benchmark, [&] { catalogs.setPickerError("codex", "No catalog."); },
         Section::Benchmark, false},
        {Strategy::ModelList,
         [&] {
             // The failure set for the cases above is not cleared by hand here, yet the catalog's
             // arrival brings the rows back.
             catalogs.preset({{"codex", models({"a"})}});
         },
         Section::ModelList, false},
    };
    for (const Case& c : cases) {
        c.state();
        open(c.strategy);
        EXPECT_EQ(fields.section(), c.section)
            << QMetaEnum::fromType<Section>().valueToKey(int(c.section));
        EXPECT_EQ(fields.modelsPending(), c.pending)
            << QMetaEnum::fromType<Section>().valueToKey(int(c.section));
    }
    // Back to no catalog and no failure, so that the next failure arrives while the editor is
    // already open and the fields must follow it.
    catalogs.setPickerError("codex", std::nullopt);
    catalogs.preset({});
    open(Strategy::Classifier);
    catalogs.setPickerError("codex", "No catalog.");
    EXPECT_EQ(fields.modelsNote(), "No catalog.");
    EXPECT_EQ(fields.section(), Section::Error);
    // The window has no Refresh: the note names the row's own button.
    catalogs.setPickerError("codex", "The CLI took too long to answer. Try Refresh.");
    EXPECT_EQ(fields.modelsNote(), "The CLI took too long to answer. Click Retry to try again.");
}

TEST_F(WorkloadFieldsTest, ClassifierCardsAddPickAndRemove) {
    // Seven models, so that one is still on offer when the limit of six is reached and the limit
    // alone stops the adding.
    companion->modelCatalogs().preset({{"codex", models({"a", "b", "c", "d", "e", "f", "g"})}});
    open(Strategy::Classifier);
    EXPECT_EQ(fields.candidateAdd().placeholder, "Choose a default model");
    for (const char* id : {"a", "b", "c", "d", "e"})
        fields.addCandidate(id);
    EXPECT_EQ(fields.candidateAdd().placeholder, "Add a model for a kind of request");
    // The add chooser leaves out models that already have a card, while a card's own chooser lists
    // them all.
    EXPECT_EQ(ids(fields.candidateAdd()), (QStringList{"f", "g"}));
    EXPECT_TRUE(fields.canAddCandidate());
    fields.addCandidate("f");
    EXPECT_FALSE(fields.canAddCandidate()); // six at most

    const QList<CandidateEntry> cards = fields.candidates();
    // The first card is the default by its position alone, so removing it below passes the badge
    // on.
    EXPECT_EQ(cards[0].chooser.badge, "Default");
    EXPECT_EQ(cards[1].chooser.badge, "");
    EXPECT_EQ(ids(cards[1].chooser).size(), 7); // every model
    EXPECT_EQ(cards[1].removeLabel, "Remove M b");

    // Picking the same model keeps the effort; another model drops it.
    model->changeDraft([](WorkloadDraft& d) { d.candidates[1].reasoningEffort = "high"; });
    fields.pickCandidate(1, "b");
    EXPECT_EQ(model->draft().candidates[1].reasoningEffort, "high");
    // An effort belongs to the model it was chosen for, so it must not carry over to g.
    fields.pickCandidate(1, "g");
    EXPECT_EQ(model->draft().candidates[1].model, "g");
    EXPECT_FALSE(model->draft().candidates[1].reasoningEffort);

    fields.setRule(0, "everything else");
    EXPECT_EQ(fields.rule(0), "everything else");
    // Reading a position past the last card gives empty text, and writing to one changes nothing.
    EXPECT_EQ(fields.rule(9), "");
    fields.setRule(9, "gone"); // a position that no longer exists: nothing
    fields.removeCandidate(0);
    EXPECT_TRUE(fields.canAddCandidate());
    EXPECT_EQ(fields.candidates()[0].model, "g"); // the next is the default
    EXPECT_TRUE(fields.candidates()[0].isDefault);
}

TEST_F(WorkloadFieldsTest, BenchmarkWeightsStayInStepsOfFiveSummingToAHundred) {
    // Four offered and four allowed, so the fourth add uses up both.
    offerBenchmarks(4, {"a", "b", "c", "d"});
    open(Strategy::Benchmark);
    EXPECT_EQ(fields.benchmarkState(), WorkloadFieldsModel::BenchmarkState::Ready);
    EXPECT_EQ(fields.benchmarkAdd().placeholder, "Choose a benchmark");
    fields.addBenchmark("a");
    EXPECT_EQ(weights(), (std::vector<int>{100}));
    fields.addBenchmark("b");
    EXPECT_EQ(weights(), (std::vector<int>{50, 50}));
    fields.addBenchmark("c");
    // Twenty steps of 5 over three rows are 7, 7 and 6; the earlier rows take the steps left over.
    EXPECT_EQ(weights(), (std::vector<int>{35, 35, 30}));
    EXPECT_EQ(fields.benchmarkAdd().placeholder, "Add a benchmark");
    EXPECT_EQ(ids(fields.benchmarkAdd()), (QStringList{"d"}));
    fields.addBenchmark("d");
    EXPECT_FALSE(fields.canAddBenchmark());
    EXPECT_EQ(benchmarks(), (QStringList{"a", "b", "c", "d"}));

    // A slider snaps to steps of 5, cannot crowd the others below 5, and the rows keep their
    // places until it is let go.
    struct Move {
        int asked;
        int shown;
    } moves[] = {{7, 5}, {8, 10}, {100, 85}, {62, 60}};
    for (const Move& move : moves) {
        fields.setWeight(3, move.asked);
        EXPECT_EQ(model->draft().weights[3].weight, move.shown) << move.asked;
        // Even at 85, far above the rest, d must still be at index 3, or the row would slide away
        // from under the pointer.
        EXPECT_EQ(model->draft().weights[3].benchmark, "d");
    }
    int sum = 0;
    for (int w : weights())
        sum += w;
    EXPECT_EQ(sum, 100);
    // Letting go sorts the rows by share, and d with 60 moves to the front.
    fields.releaseWeights();
    EXPECT_EQ(benchmarks().first(), "d");

    // Of the 40 left, 15, 15 and 10 are 7.5, 7.5 and 5 of 20 steps. The whole parts make 19, and
    // the first row takes the last step: 8, 7 and 5.
    fields.removeBenchmark(0); // 15, 15, 10 split again
    EXPECT_EQ(weights(), (std::vector<int>{40, 35, 25}));
    EXPECT_TRUE(fields.canAddBenchmark());
}

TEST_F(WorkloadFieldsTest, BenchmarkRowsNamesLimitsAndLoadStates) {
    open(Strategy::Benchmark);
    // Neither options nor an error yet counts as loading; an error alone turns it into a failure.
    EXPECT_EQ(fields.benchmarkState(), WorkloadFieldsModel::BenchmarkState::Loading);
    companion->workloads().setWorkloadErrors({{"benchmarks", "Update the Pelm CLI."}});
    EXPECT_EQ(fields.benchmarkState(), WorkloadFieldsModel::BenchmarkState::Failed);
    EXPECT_EQ(fields.benchmarkError(), "Update the Pelm CLI.");

    // More selections than weights of 5 can share stop at 20.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("b%1").arg(i);
    // The maximum of 25 is set above what the weights allow, so the stop at 20 comes from 20 times
    // 5 being 100.
    offerBenchmarks(25, many);
    for (const QString& id : many)
        if (fields.canAddBenchmark())
            fields.addBenchmark(id);
    EXPECT_EQ(model->draft().weights.size(), 20u);
    for (int w : weights())
        EXPECT_EQ(w, 5);

    // The draft may hold a benchmark that is not among the options; its id then stands in for the
    // name.
    model->changeDraft([](WorkloadDraft& d) { d.weights = {{"retired", 100}}; });
    EXPECT_EQ(fields.weights()[0].name, "retired");
}

TEST_F(WorkloadFieldsTest, FallbackRowsAndTheirAddChooser) {
    companion->modelCatalogs().preset({{"codex", models({"a", "b", "c"})}});
    open(Strategy::ModelList);
    EXPECT_EQ(fields.fallbackAdd().placeholder, "Choose a model");
    fields.addFallback("a");
    fields.addFallback("b");
    fields.addFallback("c");
    EXPECT_EQ(fields.fallbackAdd().placeholder, "Add a fallback");
    // All three models are in the list, so there is nothing left to add, but each row can still
    // switch to any of them.
    EXPECT_TRUE(ids(fields.fallbackAdd()).isEmpty());
    QStringList labels;
    for (const FallbackEntry& row : fields.fallbacks())
        labels << row.label;
    EXPECT_EQ(labels, (QStringList{"First", "Then", "Then"}));
    EXPECT_EQ(ids(fields.fallbacks()[1].chooser).size(), 3);

    // The list becomes a, c, c: picking does not refuse a model that another row has. Once a is
    // removed, it is on offer again together with b.
    fields.pickFallback(1, "c");
    fields.removeFallback(0);
    EXPECT_EQ(model->draft().models, (std::vector<QString>{"c", "c"}));
    EXPECT_EQ(ids(fields.fallbackAdd()), (QStringList{"a", "b"}));
}

} // namespace
