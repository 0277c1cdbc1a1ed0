/*
 * Feeds a KeyedListModel a series of lists and records the signals it sends, to check that each
 * list arrives as the expected inserts, removals, moves and changes. The steps share one model, so
 * each starts from the list the step before left behind and their order matters.
 */
#include "ui/KeyedListModel.h"

#include <gtest/gtest.h>

namespace {

using Row = KeyedListModel::Row;

// Rows made without a value all hold 0, so a kept key causes no change signal.
Row row(const char* key, int value = 0) {
    return {key, {{"value", value}}};
}

std::vector<QString> keys(const KeyedListModel& model) {
    std::vector<QString> result;
    for (const Row& r : model.rows())
        result.push_back(r.key);
    return result;
}

TEST(KeyedListModel, AppliesListsAsEditsNeverAsResets) {
    KeyedListModel model;
    std::vector<std::string> edits;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { edits.push_back("reset"); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](auto, int first, int) {
        edits.push_back("insert " + std::to_string(first));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](auto, int first, int) {
        edits.push_back("remove " + std::to_string(first));
    });
    // For a move upwards, as in these steps, the destination is the row's new index.
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [&](auto, int from, int, auto, int to) {
                         edits.push_back("move " + std::to_string(from) + ">" + std::to_string(to));
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& i) {
        edits.push_back("change " + std::to_string(i.row()));
    });

    // The fourth step, from c, a, b to d, b, c: removing 1 leaves c, b; inserting at 0 gives d, c,
    // b; moving 2 to 1 gives d, b, c. In the fifth the second d is dropped with its value 9: there
    // is neither an insert nor a change.
    const struct {
        std::vector<Row> next;
        std::vector<std::string> edits;
    } steps[] = {
        {{row("a"), row("b"), row("c")}, {"insert 0", "insert 1", "insert 2"}},
        // A reorder moves the row itself; its delegate and state go with it.
        {{row("c"), row("a"), row("b")}, {"move 2>0"}},
        {{row("c"), row("a", 5), row("b")}, {"change 1"}},
        {{row("d"), row("b"), row("c")}, {"remove 1", "insert 0", "move 2>1"}},
        {{row("d"), row("d", 9)}, {"remove 2", "remove 1"}},
        {{}, {"remove 0"}},
    };
    for (const auto& step : steps) {
        edits.clear();
        model.apply(step.next);
        EXPECT_EQ(edits, step.edits);
    }
    EXPECT_EQ(model.count(), 0);

    model.apply({row("x", 3)});
    EXPECT_EQ(keys(model), std::vector<QString>{"x"});
    // Roles are looked up by name, so the test does not depend on their numbers.
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(model.data(model.index(0), roles.key("value")).toInt(), 3);
    EXPECT_EQ(model.data(model.index(0), roles.key("key")).toString(), "x");
}

} // namespace
