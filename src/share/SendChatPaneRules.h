#pragma once

#include "index/IndexedSession.h"
#include "share/SlackPerson.h"

#include <QString>
#include <optional>
#include <vector>

// What the send chat pane shows for one state of sending: the people to choose from, the chosen
// recipient with what they will get, a hint, or how the sending stands. Pure: the command bar's
// view asks it for every draft it shows.
namespace SendChatPaneRules {

enum class Content { people, recipient, hint, outcome };
enum class Mark { none, working, sent, failed };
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

struct Row {
    SlackPerson person;
    QString mark; // "#" for a channel, else the initials
    bool selected = false;
};

struct Pane {
    Content content = Content::hint;
    QString label; // the section label above the list or the recipient
    std::vector<Row> rows;
    bool dimmed = false; // the rows of an older query while the lookup runs
    QString hint;
    bool warning = false; // the hint carries the warning triangle
    Mark mark = Mark::none;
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
