/*
 * Turns the bar's thread and selection into keyed rows for the view. A thread change, a selection
 * change or a new bar leads to refresh(), which works out every message row anew, finds the one
 * message that owns the selection and fills a nested card list per message. Clicks go the other
 * way: select() and resume() pass them to the bar, and the view changes when the bar's signals
 * come back.
 */
#include "commandbar/DeepSearchThreadModel.h"

#include "commandbar/CommandBarAge.h"
#include "commandbar/CommandBarView.h"
#include "platform/Clock.h"
#include "ui/Colors.h"
#include "ui/ViewEnvironment.h"

namespace {

QColor white(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level));
}

const QStringList cardRoles{"rowId", "harness", "title", "detail", "place", "selected"};

} // namespace

DeepSearchThreadModel::DeepSearchThreadModel(QObject* parent)
    : QObject(parent),
      messages_(new KeyedListModel(
          {"person", "text", "textColor", "fill", "icon", "cards", "footnote"}, this)) {}

void DeepSearchThreadModel::setBar(CommandBarModel* bar) {
    // A false result ends the call here, before any signal is connected or sent.
    if (!bar_.set(bar))
        return;
    bar_.on(bar ? bar->deep() : nullptr, &CommandBarDeepSearch::threadChanged,
            &DeepSearchThreadModel::refresh);
    bar_.on(&CommandBarModel::selectionChanged, &DeepSearchThreadModel::refresh);
    emit barChanged();
    // Neither signal followed above has fired for this bar yet, so the rows are worked out at
    // once; with a null bar this empties the list.
    refresh();
}

bool DeepSearchThreadModel::working() const {
    return bar_ && bar_->deep()->working();
}

std::vector<KeyedListModel::Row>
DeepSearchThreadModel::cards(const DeepSearchMessage& message,
                             const std::optional<QString>& selection, const QDateTime& now) {
    std::vector<KeyedListModel::Row> rows;
    for (const CommandBarRow& row : message.sessions) {
        // The folder is left out when the session has none, and join() then gives the age alone,
        // without a separator.
        QStringList place;
        if (const auto folder = row.session.folderName())
            place << CommandBarView::oneLineName(*folder);
        place << commandBarAge(row.session.updated, now);
        // An empty selection equals no row id, so a message that does not own the selection gets
        // every card unselected.
        rows.push_back({row.id(),
                        {{"rowId", row.id()},
                         {"harness", row.session.harness},
                         {"title", row.title},
                         {"detail", row.detail},
                         {"place", place.join(QStringLiteral(" \u00B7 "))},
                         {"selected", selection == row.id()}}});
    }
    return rows;
}

QVariantMap DeepSearchThreadModel::fields(const DeepSearchMessage& message) {
    using Phase = DeepSearchMessage::Phase;
    const bool person = message.role == DeepSearchMessage::Role::person;
    QColor text = white(0.97);
    // A finished answer is nearly as bright as a question; one that is working, failed or stopped
    // takes the secondary colour. A stopped answer differs from a working or failed one by having
    // no icon.
    if (!person)
        text = message.phase == Phase::done ? white(0.93) : Colors::barSecondary();
    Icon icon = Icon::None;
    if (!person && message.phase == Phase::working)
        icon = Icon::Working;
    else if (!person && message.phase == Phase::failed)
        icon = Icon::Failed;
    return {{"person", person},  {"text", message.text},
            {"textColor", text}, {"fill", person ? 0.15 : 0.06},
            {"icon", int(icon)}, {"footnote", message.footnote}};
}

void DeepSearchThreadModel::refresh() {
    std::vector<KeyedListModel::Row> rows;
    // Reset first, so that no bar, no selection or a selected row outside the thread all leave -1.
    selectionOwner_ = -1;
    if (bar_) {
        const auto& thread = bar_->deep()->thread();
        const auto selection = bar_->selection();
        // Goes from the newest message back and stops at the first match: with the selected row in
        // messages 0 and 2, the owner is 2 and message 0 is not looked at.
        for (int i = int(thread.size()) - 1; i >= 0 && selection && selectionOwner_ < 0; --i)
            for (const CommandBarRow& row : thread[size_t(i)].sessions)
                if (row.id() == *selection)
                    selectionOwner_ = i;
        // Read once, so the ages on all cards of this pass are measured from the same moment.
        const QDateTime now = ViewEnvironment::current().clock->now();
        std::map<int, KeyedListModel*> kept;
        for (int i = 0; i < int(thread.size()); ++i) {
            const DeepSearchMessage& message = thread[size_t(i)];
            // For a new message id the lookup inserts a null entry, and the reference lets the
            // next lines fill it in place.
            KeyedListModel*& list = cards_[message.id];
            if (!list)
                list = new KeyedListModel(cardRoles, this);
            list->apply(cards(message, i == selectionOwner_ ? selection : std::nullopt, now));
            kept[message.id] = list;
            QVariantMap shown = fields(message);
            shown.insert("cards", QVariant::fromValue(list));
            rows.push_back({QString::number(message.id), shown});
        }
        // The rows in messages_ still point to these lists until apply() below, so their deletion
        // waits for the event loop.
        for (const auto& [id, list] : cards_)
            if (!kept.count(id))
                list->deleteLater();
        cards_ = std::move(kept);
    }
    messages_->apply(std::move(rows));
    // Comes after apply(), because empty() reads the count of messages_.
    emit changed();
}

void DeepSearchThreadModel::select(const QString& rowId) {
    if (bar_)
        bar_->select(rowId);
}

void DeepSearchThreadModel::resume(const QString& rowId) {
    if (!bar_)
        return;
    // The search returns right after the call, so the loop does not touch the thread again once
    // resume() has run. An id that is not in the thread does nothing.
    for (const DeepSearchMessage& message : bar_->deep()->thread())
        for (const CommandBarRow& row : message.sessions)
            if (row.id() == rowId)
                return bar_->resume(row, false);
}
