#include "ui/PillControlModel.h"

#include "ui/ViewTestEnvironment.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

struct PillControlTest : ::testing::Test {
    ViewTestEnvironment env;
    PillControlModel pills;
    std::vector<QString> commits;

    void SetUp() override {
        pills.setItems({"today", "week", "month"});
        pills.setSelection("today");
        QObject::connect(&pills, &PillControlModel::selected, [this](const QVariant& item) {
            commits.push_back(item.toString());
            pills.setSelection(item);
        });
    }
    void measure() {
        pills.report(0, 40, 20);
        pills.report(1, 36, 16);
        pills.report(2, 44, 20);
    }
};

TEST_F(PillControlTest, ThumbFrames) {
    // No thumb until every pill up to the shown one has been measured.
    pills.setSelection("week");
    pills.report(1, 36, 16);
    EXPECT_EQ(pills.thumbFrame("week"), std::nullopt);
    pills.report(0, 40, 20);
    // The shorter pill's thumb is centred in the tallest measured pill's height.
    EXPECT_EQ(pills.thumbFrame("week"), QRectF(42, 2, 36, 16));
    EXPECT_EQ(pills.thumbFrame("today"), QRectF(0, 0, 40, 20));
    EXPECT_EQ(pills.thumbFrame("month"), std::nullopt);
    pills.report(2, 44, 20);
    EXPECT_EQ(pills.thumbFrame("month"), QRectF(80, 0, 44, 20));
    EXPECT_EQ(pills.thumbFrame("year"), std::nullopt);
    EXPECT_EQ(pills.thumbFrame(QVariant()), std::nullopt);

    // Re-reporting the same sizes stores nothing.
    const int stores = pills.sizeReports();
    measure();
    EXPECT_EQ(pills.sizeReports(), stores);
}

TEST_F(PillControlTest, ChoosingCommitsOnPressAndOnceOnRelease) {
    measure();
    // The press marks the pill at once; the commit lands on the next turn.
    pills.choose(1);
    EXPECT_EQ(pills.shownIndex(), 1);
    EXPECT_TRUE(commits.empty());
    env.advance(0);
    EXPECT_EQ(commits, std::vector<QString>{"week"});
    EXPECT_FALSE(pills.pressed().isValid());
    // The release (the button's own action) finds it current: nothing more.
    pills.choose(1);
    env.advance(0);
    EXPECT_EQ(commits.size(), 1u);

    // A pill that re-selects commits on press and again on release.
    pills.setReselects({false, true, false});
    pills.choose(1);
    pills.choose(1);
    EXPECT_EQ(commits, (std::vector<QString>{"week", "week", "week"}));

    // A disabled pill takes no press; the selected one may still be disabled and shown.
    pills.setDisabled({false, false, true});
    pills.choose(2);
    env.advance(0);
    EXPECT_EQ(pills.shownIndex(), 1);
    pills.setSelection("month");
    EXPECT_EQ(pills.pillColor(2), QColor(Qt::white));
    EXPECT_FALSE(pills.shownThumbFrame().isNull());
}

TEST_F(PillControlTest, LabelColours) {
    QColor muted = QColor::fromRgbF(0.64f, 0.64f, 0.64f);
    EXPECT_EQ(PillControlModel::labelColor(true, false), QColor(Qt::white));
    EXPECT_EQ(PillControlModel::labelColor(false, false), muted);
    muted.setAlphaF(0.45f);
    EXPECT_EQ(PillControlModel::labelColor(false, true), muted);

    // Nothing selected or pressed: no thumb, every pill muted.
    measure();
    pills.setSelection(QVariant());
    EXPECT_EQ(pills.shownIndex(), -1);
    EXPECT_TRUE(pills.shownThumbFrame().isNull());
    // A selection outside the items: no thumb either.
    pills.setSelection("year");
    EXPECT_TRUE(pills.shownThumbFrame().isNull());
}

} // namespace
