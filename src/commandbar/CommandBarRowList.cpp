/*
 * Serves a copy of the bar's rows to the list view, one role per value. set() replaces the whole
 * copy inside a model reset, and data() then computes each value from it on request, so styled
 * text is built when the view asks.
 */
#include "commandbar/CommandBarRowList.h"

#include "commandbar/BarMetrics.h"
#include "commandbar/MarkedText.h"

void CommandBarRowList::set(const std::vector<CommandBarRow>& rows) {
    // Compared before rows_ is overwritten; countChanged goes out after the reset, so its handlers
    // already see the new rows.
    const bool resized = rows.size() != rows_.size();
    beginResetModel();
    rows_ = rows;
    endResetModel();
    if (resized)
        emit countChanged();
}

// The list is flat: a valid parent is a row, and rows have no children.
int CommandBarRowList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CommandBarRowList::data(const QModelIndex& index, int role) const {
    // A row past the end yields an invalid QVariant, not a read outside rows_.
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const CommandBarRow& row = rows_[size_t(index.row())];
    switch (role) {
    case RowIdRole:
        return row.id();
    case TitleRole:
        return MarkedText::unmarked(row.title);
    case StyledTitleRole:
        return MarkedText::styled(row.title, QColor::fromRgbF(0.95f, 0.95f, 0.95f), Qt::white);
    case StyledDetailRole:
        return row.detail.isEmpty() ? QString()
                                    : MarkedText::styled(row.detail, BarMetrics::dim(),
                                                         QColor::fromRgbF(0.96f, 0.96f, 0.96f));
    case HarnessRole:
        return row.session.harness;
    case RunningRole:
        return row.running;
    case OfferRole:
        return row.isOffer();
    case FolderRole:
        return row.session.folderName().value_or(QString());
    case UpdatedRole:
        return row.session.updated;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommandBarRowList::roleNames() const {
    return {{RowIdRole, "rowId"},
            {TitleRole, "title"},
            {StyledTitleRole, "styledTitle"},
            {StyledDetailRole, "styledDetail"},
            {HarnessRole, "harness"},
            {RunningRole, "running"},
            {OfferRole, "offer"},
            {FolderRole, "folder"},
            {UpdatedRole, "updated"}};
}
