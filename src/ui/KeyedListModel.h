#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <utility>
#include <vector>

// A list model for the panel's QML lists whose rows have ids: a new list is applied as removes,
// moves, inserts and data changes, never as a reset, so a delegate (and the state it owns:
// hover, pulse, scroll) survives while its row keeps its id, also across reorders. Each row's
// fields become roles by name, plus "key". Main thread only.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString key;
        QVariantMap fields;
        bool operator==(const Row&) const = default;
    };

    // The roles are the field names; they are fixed by the first list applied (or given here).
    explicit KeyedListModel(QStringList roles = {}, QObject* parent = nullptr);

    // Rows with a repeated key keep the first.
    void apply(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList roles_;
    std::vector<Row> rows_;
};
