/*
 * Holds the picker's lines as one flat vector, swaps it whole inside a model reset, and serves
 * each field to the view through a named role.
 */
#include "menu/models/ModelPickerRows.h"

void ModelPickerRows::replace(std::vector<Row> rows) {
    // Equal rows stop here, sparing attached views a reset.
    if (rows == rows_)
        return;
    // Compared before the move replaces the old rows; the signal waits until after the reset, so
    // listeners read the new count.
    const bool counted = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (counted)
        emit countChanged();
}

int ModelPickerRows::rowCount(const QModelIndex& parent) const {
    // A flat list has no children under a valid index.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ModelPickerRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case kindRole:
        return int(row.kind);
    case titleRole:
        return row.title;
    case modelIdRole:
        return row.modelId;
    case checkedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModelPickerRows::roleNames() const {
    return {{kindRole, "kind"},
            {titleRole, "title"},
            {modelIdRole, "modelId"},
            {checkedRole, "checked"}};
}
