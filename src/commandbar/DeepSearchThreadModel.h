#pragma once

#include "commandbar/CommandBarModel.h"
#include "ui/Follow.h"
#include "ui/KeyedListModel.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <map>

// The view model of a Deep Search thread: one entry a message (the person's question, or the
// agent's answer with its status icon, session cards and footnote), worked out from the command
// bar's model, which keeps the thread and the selection. MessageView.qml and SessionCard.qml
// only bind to it. Main thread only.
class DeepSearchThreadModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommandBarModel* bar READ bar WRITE setBar NOTIFY barChanged)
    Q_PROPERTY(KeyedListModel* messages READ messages CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    // The position of the newest message with a card of the selected row, or -1.
    Q_PROPERTY(int selectionOwner READ selectionOwner NOTIFY changed)

public:
    // The status icon of an answer.
    enum class Icon { None, Working, Failed };
    Q_ENUM(Icon)

    explicit DeepSearchThreadModel(QObject* parent = nullptr);

    CommandBarModel* bar() const { return bar_; }
    void setBar(CommandBarModel* bar);
    KeyedListModel* messages() const { return messages_; }
    bool empty() const { return messages_->count() == 0; }
    bool working() const;
    int selectionOwner() const { return selectionOwner_; }

    // What a message shows: "person", "text", "textColor", "fill" (the bubble's white opacity),
    // "icon" (an Icon) and "footnote"; its "cards" are a list of their own.
    static QVariantMap fields(const DeepSearchMessage& message);
    // A message's cards: "rowId", "harness", "title", "detail", "place" and "selected". Only the
    // message that owns the selection is given it, so a session named by several answers is
    // highlighted once, in the latest.
    static std::vector<KeyedListModel::Row> cards(const DeepSearchMessage& message,
                                                  const std::optional<QString>& selection,
                                                  const QDateTime& now);

    // A single click on a card selects its row, a double click resumes its session.
    Q_INVOKABLE void select(const QString& rowId);
    Q_INVOKABLE void resume(const QString& rowId);

signals:
    void barChanged();
    void changed();

private:
    void refresh();

    Follow<CommandBarModel> bar_{this};
    KeyedListModel* messages_;
    // One list of cards per message id, kept while the message is, so a new selection updates
    // the cards in place instead of making them anew.
    std::map<int, KeyedListModel*> cards_;
    int selectionOwner_ = -1;
};
