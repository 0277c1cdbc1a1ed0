#pragma once

#include "commandbar/SendChatPaneRules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The send chat pane as its view reads it (SendChatPaneRules' pane, typed for QML); the default
// one, not shown, is no draft.
struct SendPaneValue {
    Q_GADGET
    QML_VALUE_TYPE(sendPaneValue)
    Q_PROPERTY(bool shown MEMBER shown)
    // SendChatPaneRules' enums, read as numbers: QML reads no enum of a value type's property.
    Q_PROPERTY(int content READ contentValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<SendChatPaneRules::Row> rows MEMBER rows)
    // The row the keys move through, which the list keeps in sight; -1 for none.
    Q_PROPERTY(int selectedRow READ selectedRow)
    Q_PROPERTY(bool dimmed MEMBER dimmed)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool warning MEMBER warning)
    Q_PROPERTY(int mark READ markValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool hasRecipient MEMBER hasRecipient)
    Q_PROPERTY(SendChatPaneRules::Row recipient MEMBER recipient)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString privateNote MEMBER privateNote)

public:
    bool shown = false;
    SendChatPaneRules::Content content = SendChatPaneRules::Content::Hint;
    QString label;
    QList<SendChatPaneRules::Row> rows;
    bool dimmed = false;
    QString hint;
    bool warning = false;
    SendChatPaneRules::Mark mark = SendChatPaneRules::Mark::None;
    QString title, detail;
    bool hasRecipient = false;
    SendChatPaneRules::Row recipient;
    QString explanation, privateNote;
    int contentValue() const { return int(content); }
    int markValue() const { return int(mark); }
    int selectedRow() const {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].selected)
                return int(i);
        return -1;
    }
    bool operator==(const SendPaneValue&) const = default;
};
