/*
 * Turns the driver's items and the flow's setup state into the page's rows, texts and scene. The
 * texts and the scene are worked out afresh when they are read, so changed() is what tells a
 * reader to ask again; the rows are a kept list, rebuilt when the driver reports a change. The
 * driver starts once there is both a flow and a shown page, in whichever order they come.
 */
#include "graphics/ProgressPageModel.h"

#include "graphics/ConnectingView.h"
#include "graphics/StrategyLoopModel.h"
#include "ui/KeyedListModel.h"

ProgressPageModel::ProgressPageModel(QObject* parent, Scheduler* scheduler)
    : QObject(parent), driver_(scheduler),
      rows_(new KeyedListModel({"harness", "name", "status", "statusColor", "tileOpacity",
                                "nameOpacity", "spinner", "symbol", "symbolColor", "y"},
                               this)) {
    for (auto signal : {&ConnectDriver::itemsChanged, &ConnectDriver::indexChanged,
                        &ConnectDriver::timesChanged, &ConnectDriver::figuresHiddenChanged})
        connect(&driver_, signal, this, [this] {
            // The rows go first, so that whoever reads them on changed() finds them matching the
            // driver.
            refreshRows();
            emit changed();
        });
}

ProgressPageModel::~ProgressPageModel() {
    // Stopped here, while the row list and the connections still exist, in case stopping makes the
    // driver report a change.
    driver_.stop();
}

void ProgressPageModel::setFlow(ProgressFlow* flow) {
    if (!flow_.set(flow))
        return;
    flow_.on(&ProgressFlow::changed, &ProgressPageModel::changed);
    // Covers a flow that arrives after the page was shown, or replaces another, where shown() has
    // already had its turn.
    if (shown_ && flow_)
        driver_.run(flow_);
    emit flowChanged();
    emit changed();
}

void ProgressPageModel::shown() {
    shown_ = true;
    if (flow_)
        driver_.run(flow_);
}

void ProgressPageModel::removed() {
    shown_ = false;
    driver_.stop();
}

void ProgressPageModel::continueOn() {
    if (flow_ && continueEnabled())
        flow_->finishProgress();
}

QString ProgressPageModel::title() const {
    return ConnectingView::title(flow_ ? flow_->setup() : ProgressFlow::Setup::idle,
                                 flow_ && flow_->settingUpConnectors(), driver_.finished(),
                                 ConnectingView::anyConnects(driver_.items()));
}

QString ProgressPageModel::subtitle() const {
    return ConnectingView::subtitle(driver_.finished());
}

// Without a flow this is true, yet continueOn() still does nothing; with one, a failed setup lets
// the user go on just as a finished one does.
bool ProgressPageModel::continueEnabled() const {
    return !flow_ || flow_->setup() != ProgressFlow::Setup::running;
}

RouteScene ProgressPageModel::scene() const {
    return ConnectingView::scene(driver_.items(), driver_.times());
}

QString ProgressPageModel::accessibleLabel(double now) const {
    return ConnectingView::accessibleLabel(title(), driver_.finished(), driver_.items(),
                                           driver_.index(), driver_.times(), now);
}

void ProgressPageModel::refreshRows() {
    std::vector<KeyedListModel::Row> rows;
    const auto& items = driver_.items();
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const auto& item = items[std::size_t(i)];
        const auto look =
            ConnectingView::look(item.kind, ConnectingView::rowState(item, driver_.times()));
        QColor status = StrategyLoopModel::colour(look.statusInk);
        status.setAlphaF(float(look.statusOpacity));
        // Keyed by the harness, not by its place, so a row stays the same row when others come
        // before it.
        rows.push_back({item.harness.harness,
                        {{"harness", item.harness.harness},
                         {"name", item.displayName()},
                         {"status", look.status},
                         {"statusColor", status},
                         {"tileOpacity", look.tileOpacity},
                         {"nameOpacity", look.nameOpacity},
                         {"spinner", look.spinner},
                         {"symbol", look.symbol},
                         {"symbolColor", StrategyLoopModel::colour(look.symbolInk)},
                         {"y", ConnectingView::rowY(i, n)}}});
    }
    rows_->apply(std::move(rows));
}
