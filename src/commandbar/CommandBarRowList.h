#pragma once

#include "commandbar/CommandBarRow.h"

#include <QAbstractListModel>
#include <vector>

// The command bar's rows as the list view reads them.
class CommandBarRowList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        TitleRole,        // plain, marks removed
        StyledTitleRole,  // matched words emphasised, every character escaped
        StyledDetailRole, // likewise; empty when the row has no detail
        HarnessRole,
        RunningRole,
        OfferRole,
        FolderRole,
        UpdatedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void set(const std::vector<CommandBarRow>& rows);
    int count() const { return int(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<CommandBarRow> rows_;
};
