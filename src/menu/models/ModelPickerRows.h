#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The lines of a model picker's list, flat so the list builds only the lines on screen: the
// header, separators, section titles and one line per model. Replaced whole on each change
// (a new catalog or keystroke changes most lines). Main thread only.
class ModelPickerRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the model picker")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Kind { Header, Separator, AllModels, Provider, Model };
    Q_ENUM(Kind)
    struct Row {
        Kind kind;
        QString title;
        QString modelId;
        bool checked = false;
        bool operator==(const Row&) const = default;
    };
    enum Role { kindRole = Qt::UserRole + 1, titleRole, modelIdRole, checkedRole };

    using QAbstractListModel::QAbstractListModel;

    void replace(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<Row> rows_;
};
