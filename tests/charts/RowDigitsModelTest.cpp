#include "charts/RowDigitsModel.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> ids(const QString& text) {
    std::vector<QString> result;
    for (const auto& slot : RowDigitsModel::slotsOf(text))
        result.push_back(slot.id);
    return result;
}

TEST(RowDigitsModel, SlotsKeepTheirPlaceFromTheRight) {
    EXPECT_EQ(ids("$4.20"), (std::vector<QString>{"5|$", "4|4", "3|.", "2|2", "1|0"}));
    EXPECT_TRUE(ids("").empty());

    // $4.20 to $4.25: only the last slot is replaced; it is the fifth from the left, so it
    // starts rolling 4 × 0.03 s after the change.
    RowDigitsModel digits;
    digits.setText("$4.20");
    std::vector<std::string> edits;
    auto* model = digits.slotModel();
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](auto, int first, int) { edits.push_back("in " + std::to_string(first)); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&](auto, int first, int) {
        edits.push_back("out " + std::to_string(first));
    });
    QObject::connect(model, &QAbstractItemModel::rowsMoved,
                     [&](auto, int, int, auto, int) { edits.push_back("moved"); });
    digits.setText("$4.25");
    EXPECT_EQ(edits, (std::vector<std::string>{"out 4", "in 4"}));

    // $9.99 to $10.00: positions 1, 2, 4 and 5 roll, the point stays, a dollar sign arrives
    // at position 6 and the old one at position 5 leaves.
    digits.setText("$9.99");
    edits.clear();
    digits.setText("$10.00");
    const std::vector<QString> before = ids("$9.99");
    const std::vector<QString> after = ids("$10.00");
    EXPECT_EQ(after, (std::vector<QString>{"6|$", "5|1", "4|0", "3|.", "2|0", "1|0"}));
    EXPECT_EQ(std::count(edits.begin(), edits.end(), "moved"), 0);
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(), [](auto& e) { return e[0] == 'o'; }), 4);
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(), [](auto& e) { return e[0] == 'i'; }), 5);
    EXPECT_EQ(model->count(), 6);

    // An unchanged text changes nothing.
    edits.clear();
    digits.setText("$10.00");
    EXPECT_TRUE(edits.empty());
}

} // namespace
