/*
 * Brings the stored rows in line with a new list step by step, announcing each step to the
 * attached views. Repeated keys are dropped first, then rows whose keys vanished, and then one
 * pass from the top settles position after position. Roles map to field names by their place in
 * the role list, counted from just above Qt::UserRole, which is the key itself.
 */
#include "ui/KeyedListModel.h"

#include <QSet>
#include <algorithm>

KeyedListModel::KeyedListModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

void KeyedListModel::apply(std::vector<Row> next) {
    QSet<QString> seen;
    next.erase(std::remove_if(next.begin(), next.end(),
                              [&](const Row& r) {
                                  if (seen.contains(r.key))
                                      return true;
                                  seen.insert(r.key);
                                  return false;
                              }),
               next.end());
    // Taken from the first row alone, so a field that only later rows have gets no role.
    if (roles_.isEmpty() && !next.empty())
        roles_ = next.front().fields.keys();
    const int before = count();

    // Rows whose key went away leave, from the end so the indices ahead stay put.
    for (int i = count() - 1; i >= 0; --i) {
        if (!seen.contains(rows_[i].key)) {
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
        }
    }
    // Then every position is filled in order: by moving the row of that key up, or inserting.
    for (int i = 0; i < int(next.size()); ++i) {
        const QString& key = next[i].key;
        if (i < count() && rows_[i].key == key) {
            if (rows_[i].fields != next[i].fields) {
                rows_[i].fields = next[i].fields;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        // The rows before i are settled and the new keys are unique, so the search can start at i.
        const auto found = std::find_if(rows_.begin() + i, rows_.end(),
                                        [&](const Row& r) { return r.key == key; });
        if (found == rows_.end()) {
            beginInsertRows({}, i, i);
            rows_.insert(rows_.begin() + i, next[i]);
            endInsertRows();
            continue;
        }
        const int from = int(found - rows_.begin());
        // Rows only ever move up, so the target index needs no correction for the row taken out: A
        // B C becomes C A B with one move from 2 to 0.
        beginMoveRows({}, from, from, {}, i);
        Row row = std::move(*found);
        rows_.erase(found);
        rows_.insert(rows_.begin() + i, std::move(row));
        endMoveRows();
        if (rows_[i].fields != next[i].fields) {
            rows_[i].fields = next[i].fields;
            emit dataChanged(index(i), index(i));
        }
    }
    // Compared over the whole update, so one removal balanced by one insertion sends no signal.
    if (count() != before)
        emit countChanged();
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& row = rows_[index.row()];
    if (role == Qt::UserRole)
        return row.key;
    const int field = role - Qt::UserRole - 1;
    if (field < 0 || field >= roles_.size())
        return {};
    return row.fields.value(roles_[field]);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{Qt::UserRole, "key"}};
    for (int i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, roles_[i].toUtf8());
    return names;
}
