#pragma once

#include "cli/ModelChoice.h"
#include "workload/ChooserConfig.h"
#include "workload/ChooserRow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The editor's pull-down of models (or benchmarks): the first model of each family under its
// provider's heading, every other one in an "All models" submenu. As an add button nothing is
// marked; as a picker field the current choice carries a checkmark and stays listed first when
// the host no longer offers it. Holds no state: the host's chooser map goes in, the label and the
// menu's rows come out. The three inputs notify one by one; what comes out follows them all.
class ModelChooserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChooserConfig chooser READ chooser WRITE setChooser NOTIFY chooserChanged)
    Q_PROPERTY(bool adds READ adds WRITE setAdds NOTIFY addsChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool chosen READ chosen NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QList<ChooserRow> rows READ rows NOTIFY changed)
    Q_PROPERTY(QList<ChooserRow> allModels READ allModels NOTIFY changed)

public:
    using Row = ChooserRow;
    struct Menu {
        std::vector<Row> top;
        // The "All models" submenu; none when every entry is at the top.
        std::vector<Row> rest;
        bool operator==(const Menu&) const = default;
    };

    explicit ModelChooserModel(QObject* parent = nullptr) : QObject(parent) {}

    static Menu menu(const std::vector<ModelChoice>& choices,
                     const std::optional<QString>& selected,
                     const std::optional<QString>& selectedName, bool adds);
    static bool enabled(bool adds, bool loading, bool selected, bool offersAny);

    const ChooserConfig& chooser() const { return chooser_; }
    void setChooser(const ChooserConfig& chooser);
    bool adds() const { return adds_; }
    void setAdds(bool adds);
    bool loading() const { return loading_; }
    void setLoading(bool loading);

    QString title() const;
    bool chosen() const;
    QString badge() const;
    bool enabled() const;
    QList<ChooserRow> rows() const;
    QList<ChooserRow> allModels() const;

signals:
    void chooserChanged();
    void addsChanged();
    void loadingChanged();
    // Any input changed: every value that comes out may have moved.
    void changed();

private:
    std::vector<ModelChoice> choices() const;
    std::optional<QString> selected() const;

    ChooserConfig chooser_;
    bool adds_ = false;
    bool loading_ = false;
};
