#pragma once

#include "menu/panel/MenuBody.h"
#include "menu/panel/OtherHarnessesTileValue.h"
#include "ui/Follow.h"
#include "ui/KeyedListModel.h"
#include "usage/AISpend.h"
#include "usage/SpendRow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The collapsible group of the spend rows the model folds: its header shows a stack of their
// tiles, "Other AI usage", their names, their summed spend and a chevron; open, the rows follow
// as ordinary spend rows. Open or closed is the model's flag. Main thread only.
class OtherHarnessesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString names READ names NOTIFY changed)
    // Empty when no amount is shown.
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    // The folded rows' keys, in order.
    Q_PROPERTY(QStringList rows READ rows NOTIFY changed)
    // The rows shown under the header while the group is open, diffed by key.
    Q_PROPERTY(KeyedListModel* openRows READ openRows CONSTANT)
    // Drawn first to last; in the grid the positions are the grid's cells.
    Q_PROPERTY(QList<OtherHarnessesTileValue> tiles READ tiles NOTIFY changed)
    Q_PROPERTY(bool grid READ grid NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)

public:
    using Row = SpendRow<AISpend::Source>;

    struct Tile {
        int row = 0; // index into the rows
        double size = 0;
        double x = 0;
        double y = 0;
        bool shadow = false;
        bool operator==(const Tile&) const = default;
    };
    struct Stack {
        std::vector<Tile> tiles;
        bool grid = false;
        // Rows without a tile of their own, counted by the badge (0: no badge).
        int others = 0;
    };

    // "Codex", "Codex and Cursor", "Codex, Cursor, and 3 more".
    static QString names(const std::vector<QString>& names);
    // The summed spend of the rows that have a figure, shown from half a cent unless a row
    // still waits for its figure while figures load.
    static std::optional<double> total(const std::vector<std::optional<double>>& spend,
                                       bool loading);
    static Stack stack(int rows);

    explicit OtherHarnessesModel(QObject* parent = nullptr);

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    QString names() const;
    QString total() const;
    bool expanded() const;
    QStringList rows() const;
    KeyedListModel* openRows() { return &openRows_; }
    QList<OtherHarnessesTileValue> tiles() const;
    bool grid() const;
    QString badge() const;

    Q_INVOKABLE void toggle();

signals:
    void changed();

private:
    const std::vector<Row>& folded() const;
    void read();

    Follow<MenuBody> body_{this};
    KeyedListModel openRows_;
};
