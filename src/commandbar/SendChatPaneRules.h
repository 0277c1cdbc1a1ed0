#pragma once

#include "index/IndexedSession.h"
#include "share/SlackPerson.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// What the send chat pane shows for one state of sending: the people to choose from, the chosen
// recipient with what they will get, a hint, or how the sending stands. Pure: the command bar's
// view asks it for every draft it shows.
namespace SendChatPaneRules {
Q_NAMESPACE
QML_ELEMENT

// What the pane shows and the mark of its outcome, named as the views compare them.
enum class Content { People, Recipient, Hint, Outcome };
Q_ENUM_NS(Content)
enum class Mark { None, Working, Sent, Failed };
Q_ENUM_NS(Mark)
enum class Phase { choosing, writing, sending, sent, failed };

// The parts of a send draft the pane reads.
struct Draft {
    IndexedSession session;
    Phase phase = Phase::choosing;
    QString phaseText; // the progress line, or the failure's sentence
    std::vector<SlackPerson> people;
    bool looking = false;
    std::optional<QString> highlighted;
    std::optional<SlackPerson> recipient;
    std::optional<QString> problem;
    bool imagesLeftOut = false;
};

// A person or channel of the list, or the chosen recipient, as its row reads it.
struct Row {
    Q_GADGET
    QML_VALUE_TYPE(sendPanePerson)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString email READ email)
    Q_PROPERTY(bool channel READ channel)
    Q_PROPERTY(QString mark MEMBER mark)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    SlackPerson person;
    QString mark; // "#" for a channel, else the initials
    bool selected = false;

    QString id() const { return person.id; }
    QString name() const { return person.displayName(); }
    QString email() const { return person.email.value_or(QString()); }
    bool channel() const { return person.isChannel(); }
    bool operator==(const Row&) const = default;
};

struct Pane {
    Content content = Content::Hint;
    QString label; // the section label above the list or the recipient
    std::vector<Row> rows;
    bool dimmed = false; // the rows of an older query while the lookup runs
    QString hint;
    bool warning = false; // the hint carries the warning triangle
    Mark mark = Mark::None;
    QString title;
    QString detail;
    std::optional<Row> recipient;
    QString explanation;
    QString privateNote;
};

// Whether the query shows the recent recipients: nothing in it but "@", "#" and spaces.
bool lately(const QString& query);

Pane describe(const Draft& draft, bool lately);

} // namespace SendChatPaneRules
