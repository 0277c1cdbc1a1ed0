#pragma once

#include "cli/SignInProgress.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionWatch.h"
#include "menu/panel/MenuBodyColumnValue.h"
#include "menu/panel/MenuBodyLayout.h"
#include "menu/panel/MenuPanelModel.h"
#include "ui/KeyedListModel.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <map>
#include <optional>
#include <vector>

class Companion;

// What the body's rows read of the model, taken in one piece after each change.
struct MenuBodyState {
    MenuBodyLayout::Input layout;
    CLIGateway::InstallState cliInstall;
    QString accountLabel;
    bool confirmingSignOut = false;
    bool signingOut = false;
    bool refreshing = false;
    std::optional<SignInProgress> signInProgress;
    bool otherHarnessesExpanded = false;
    bool harnessesLoading = false;
    // The spend figure of each folded row, by row id.
    std::map<QString, std::optional<double>> spend;
    std::vector<UsageHistory::Group> chartGroups;

    static MenuBodyState read(const CompanionWatch& companion);
    // Fixture values over the model's: a render shows states the sample model cannot reach.
    void pin(const QVariantMap& values);
};

// The panel body's view model: the column of rows for the model's state (MenuBodyLayout) as a
// list diffed by key, so a row keeps its delegate and hover state while it stays, and the values
// its rows read. Changes of the model are taken once per turn of the event loop. Every action
// is one call on the model. Main thread only.
class MenuBody : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPanelModel* panel READ panel WRITE setPanel NOTIFY panelChanged)
    // Values a render fixture pins over the model's (see MenuBodyState::pin).
    Q_PROPERTY(QVariantMap pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(KeyedListModel* elements READ elements CONSTANT)
    Q_PROPERTY(double top READ top NOTIFY changed)
    Q_PROPERTY(double bottom READ bottom NOTIFY changed)
    Q_PROPERTY(double side READ side NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool isPreview READ isPreview NOTIFY changed)
    Q_PROPERTY(MenuBodyColumnValue dump READ dump NOTIFY changed)

public:
    explicit MenuBody(QObject* parent = nullptr);

    MenuPanelModel* panel() const { return panel_; }
    void setPanel(MenuPanelModel* panel);
    Companion* companion() const;
    // The body's watch while it watches a model, for the rows' reads through it.
    const CompanionWatch* model() const { return watch_.model(); }
    const QVariantMap& pinned() const { return pinned_; }
    void setPinned(const QVariantMap& values);

    const MenuBodyState& state() const { return state_; }
    const MenuBodyLayout::Column& column() const { return column_; }
    KeyedListModel* elements() { return &elements_; }
    double top() const { return column_.top; }
    double bottom() const { return column_.bottom; }
    double side() const { return column_.side; }
    bool connected() const { return state_.layout.connected; }
    bool refreshing() const { return state_.refreshing; }
    bool isPreview() const { return state_.layout.isPreview; }
    // The shown and folded spend row of that id, if any.
    const MenuBodyLayout::Row* row(const QString& key) const;
    // The column as words and values, for the render tool and tests.
    const MenuBodyColumnValue& dump() const { return dump_; }

    // Reads the model now (tests; the views wait for the next turn).
    void refresh();

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void editConnectors();
    Q_INVOKABLE void quit();

signals:
    void panelChanged();
    void changed();

private:
    QPointer<MenuPanelModel> panel_;
    QVariantMap pinned_;
    MenuBodyState state_;
    MenuBodyLayout::Column column_;
    MenuBodyColumnValue dump_;
    KeyedListModel elements_;
    CompanionWatch watch_{this};
};
