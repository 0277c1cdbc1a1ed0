/*
 * Checks what the editor's page says about the draft it shows: the heading, the button title, the
 * strategy's sentence and the error line. The page is given a model over a preview companion,
 * choosing a strategy goes through the page, and the texts are then read back from it. The error
 * line is driven from the other end, by setting errors on the companion.
 */
#include "workload/WorkloadEditorPage.h"

#include "companion/Companion.h"
#include "companion/Workloads.h"
#include "support/QtPrinters.h"
#include "workload/WorkloadEditorModel.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkloadEditorPage, EachStrategysSentenceBreaksNearItsMiddle) {
    // A sentence that is broken has its newline in place of the space nearest the middle, so its
    // length does not change. Text without a space stays whole however long it is.
    struct Case {
        QString sentence;
        QString shown;
    } cases[] = {
        {"Sends easy turns to a cheaper model and hard ones to a stronger one.",
         "Sends easy turns to a cheaper model\nand hard ones to a stronger one."},
        {"Sends each request to the model whose description fits it best.",
         "Sends each request to the model\nwhose description fits it best."},
        {"Sends each request to the model that scores best on the benchmarks you weight.",
         "Sends each request to the model that\nscores best on the benchmarks you weight."},
        {"Tries your models in order, and moves to the next if one is down.",
         "Tries your models in order, and\nmoves to the next if one is down."},
        {"Short enough to stay on one line.", "Short enough to stay on one line."},
        {QString(70, u'x'), QString(70, u'x')},
        // Two spaces as near as each other: the earlier one wins.
        {QString(29, u'a') + " b " + QString(29, u'c'),
         QString(29, u'a') + "\nb " + QString(29, u'c')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkloadEditorPage::balanced(c.sentence), c.shown);
}

class WorkloadEditorPageTest : public ::testing::Test {
protected:
    // The page gets a plain pointer, so the caller must hold on to the returned model while the
    // page is in use.
    std::unique_ptr<WorkloadEditorModel> open(std::optional<WorkloadDetail> editing = {}) {
        auto model = std::make_unique<WorkloadEditorModel>(companion, "codex", editing);
        page.setModel(model.get());
        return model;
    }
    // Declared before the page, so it is destroyed after it.
    Companion companion{Companion::PreviewTag{}, PreviewFixture::load()};
    WorkloadEditorPage page;
};

TEST_F(WorkloadEditorPageTest, HeadingPillsAndButtonsFollowTheDraft) {
    EXPECT_EQ(page.strategyLabels(),
              (QStringList{"Vivizavovo", "Classifier", "Benchmarks", "Fallbacks"}));
    auto created = open();
    // A new draft starts on the first strategy.
    EXPECT_EQ(page.heading(), "New Vivizavovo Workload");
    EXPECT_EQ(page.primaryTitle(), "Create and use");
    page.chooseStrategy("classifier");
    EXPECT_EQ(page.heading(), "New Classifier Workload");
    EXPECT_EQ(page.headingLabel(), "New Classifier Workload");
    page.chooseStrategy("model_list");
    // The heading has the singular, where the pill says Fallbacks.
    EXPECT_EQ(page.heading(), "New Fallback Workload");
    EXPECT_EQ(page.strategy(), "model_list");
    EXPECT_EQ(page.description(),
              "Tries your models in order, and\nmoves to the next if one is down.");

    WorkloadDetail daily;
    daily.id = "wl_daily";
    daily.name = "Daily";
    daily.harnessStrategy = "benchmark";
    auto edited = open(daily);
    EXPECT_EQ(page.heading(), "Edit Benchmark Workload");
    // For an existing workload the label also carries its name, which the visible heading leaves
    // out.
    EXPECT_EQ(page.headingLabel(), "Editing Benchmark workload Daily");
    EXPECT_EQ(page.primaryTitle(), "Save");
}

TEST_F(WorkloadEditorPageTest, TheErrorLineShowsTheEditorsOwnSaveErrorOnce) {
    auto model = open();
    EXPECT_EQ(page.error(), "");
    // Errors are keyed by editor: a new workload's is under "new", an existing one's under its id,
    // so the message for wl_other must not appear here.
    companion.workloads().setWorkloadErrors(
        {{"new", "A workload named 'x' already exists."}, {"wl_other", "Elsewhere."}});
    EXPECT_EQ(page.error(), "A workload named 'x' already exists.");
    // The benchmark fields show that text already.
    companion.workloads().setWorkloadErrors(
        {{"new", "Update the Pelm CLI."}, {"benchmarks", "Update the Pelm CLI."}});
    // Equal text is enough to hide the line, although this draft is not on the benchmark strategy.
    EXPECT_EQ(page.error(), "");
}

} // namespace
