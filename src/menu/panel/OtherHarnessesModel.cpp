/*
 * Derives what a group of folded spend rows shows from the state held by the followed menu body.
 * Each change of the body runs read(), which refreshes the open rows and then emits changed(), and
 * the getters work their answers out again from folded() when asked, so they keep no copy of their
 * own. The static functions hold the wording, summing and layout rules and depend on their
 * arguments alone. toggle() writes the flag to the panel state and leaves the rows to the next
 * read().
 */
#include "menu/panel/OtherHarnessesModel.h"

#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "usage/NumberFormat.h"

QString OtherHarnessesModel::names(const std::vector<QString>& names) {
    if (names.size() <= 2)
        return QStringList(names.begin(), names.end()).join(QStringLiteral(" and "));
    // Reached with three names or more, so the count is at least 1: three names end in "and 1
    // more".
    return names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(", and ") +
           QString::number(names.size() - 2) + QStringLiteral(" more");
}

std::optional<double> OtherHarnessesModel::total(const std::vector<std::optional<double>>& spend,
                                                 bool loading) {
    // The rows show the figures they have: only one still missing while figures load keeps
    // the total back, not a read elsewhere in the panel.
    double sum = 0;
    bool missing = false;
    for (const auto& figure : spend) {
        if (figure)
            sum += *figure;
        missing = missing || !figure;
    }
    // While loading, 1.20 and a missing figure give no total; once loading ends the same figures
    // give 1.20. Writing the limit as a negated comparison also turns away a sum that is not a
    // number.
    if ((loading && missing) || !(sum >= 0.005))
        return std::nullopt;
    return sum;
}

OtherHarnessesModel::Stack OtherHarnessesModel::stack(int rows) {
    Stack s;
    // Up to four rows each get a tile. Five rows give 3 tiles and 2 others, which makes 4 cells,
    // so the cell count never passes 4 for any larger number.
    const int shown = rows >= 5 ? 3 : rows;
    s.others = rows - shown;
    const int cells = shown + (s.others > 0 ? 1 : 0);
    switch (cells) {
    case 0:
        break;
    case 1:
        s.tiles = {{0, 22, 0, 0, false}};
        break;
    case 2:
        // Tiles are drawn in list order, so the later row comes first and row 0 ends up on top
        // where they overlap.
        s.tiles = {{1, 19, 4, 4, true}, {0, 19, -4, -4, true}};
        break;
    case 3:
        s.tiles = {{2, 17, 6, 6, true}, {1, 17, 0, 0, true}, {0, 17, -6, -6, true}};
        break;
    default:
        // A 2 x 2 grid of 12-point tiles 3 points apart, the badge in the last cell when the
        // others are counted.
        s.grid = true;
        // Tile centres lie 12 + 3 = 15 points apart, hence 7.5 to either side of the middle. The
        // shadow keeps its default of false here.
        s.tiles = {{0, 12, -7.5, -7.5}, {1, 12, 7.5, -7.5}, {2, 12, -7.5, 7.5}};
        if (s.others == 0)
            s.tiles.push_back({3, 12, 7.5, 7.5});
        break;
    }
    return s;
}

OtherHarnessesModel::OtherHarnessesModel(QObject* parent)
    : QObject(parent), openRows_(QStringList{"harness"}) {}

void OtherHarnessesModel::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &OtherHarnessesModel::read);
    // Reads at once, since the new body may not announce a change for a while.
    read();
}

void OtherHarnessesModel::read() {
    std::vector<KeyedListModel::Row> open;
    if (expanded())
        for (const Row& row : folded())
            open.push_back({row.id(), {{"harness", row.harness() != nullptr}}});
    // A closed group applies an empty list, which clears the rows. This comes before the signal so
    // that listeners find the rows already in step.
    openRows_.apply(std::move(open));
    emit changed();
}

const std::vector<OtherHarnessesModel::Row>& OtherHarnessesModel::folded() const {
    // Gives the returned reference something that outlives the call when there is no body or
    // nothing is folded.
    static const std::vector<Row> none;
    if (!body_ || !body_->state().layout.folded)
        return none;
    return *body_->state().layout.folded;
}

QString OtherHarnessesModel::names() const {
    std::vector<QString> list;
    for (const Row& row : folded())
        list.push_back(row.name());
    return names(list);
}

QString OtherHarnessesModel::total() const {
    if (!body_)
        return {};
    std::vector<std::optional<double>> spend;
    for (const Row& row : folded()) {
        const auto found = body_->state().spend.find(row.id());
        // A row with no entry counts as missing, just like an entry without a figure, so either
        // can hold the total back while figures load.
        spend.push_back(found != body_->state().spend.end() ? found->second : std::nullopt);
    }
    const auto sum = total(spend, body_->state().harnessesLoading);
    return sum ? Wire::money(*sum) : QString();
}

bool OtherHarnessesModel::expanded() const {
    return body_ && body_->state().otherHarnessesExpanded;
}

QStringList OtherHarnessesModel::rows() const {
    QStringList keys;
    for (const Row& row : folded())
        keys << row.id();
    return keys;
}

QList<OtherHarnessesTileValue> OtherHarnessesModel::tiles() const {
    const std::vector<Row>& rows = folded();
    QList<OtherHarnessesTileValue> list;
    // The row index needs no check: stack() hands out indices below the row count it is given.
    for (const Tile& t : stack(int(rows.size())).tiles)
        list.push_back({rows[t.row].tile(), rows[t.row].name(), t.size, t.x, t.y, t.shadow});
    return list;
}

bool OtherHarnessesModel::grid() const {
    return stack(int(folded().size())).grid;
}

QString OtherHarnessesModel::badge() const {
    const int others = stack(int(folded().size())).others;
    return others > 0 ? QStringLiteral("+") + QString::number(others) : QString();
}

void OtherHarnessesModel::toggle() {
    // Does nothing unless the body, its panel and the panel's state are all there.
    if (PanelState* s = body_ && body_->panel() ? body_->panel()->state() : nullptr)
        s->setOtherHarnessesExpanded(!s->otherHarnessesExpanded());
}
