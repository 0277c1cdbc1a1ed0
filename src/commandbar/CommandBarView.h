#pragma once

#include "commandbar/CommandBarModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// What the command bar's view shows for a state of its model: the tables of the input row, the
// list's headings and empty states, the footer, the preview's facts and the opening line.
namespace CommandBarView {
Q_NAMESPACE
// Its enums for the views (the QML type CommandBarView is the bar's view itself).
QML_NAMED_ELEMENT(CommandBarRules)

// The mark at the start of the input row: a magnifying glass, a paper plane while sending,
// Deep Search's mark, or Slack's once the chat is in Slack.
enum class Mark { Search, Send, Deep, Slack };
Q_ENUM_NS(Mark)

// The model's state as the view reads it.
struct State {
    CommandBarModel::Mode mode = CommandBarModel::Mode::Quick;
    std::optional<SendDraft> send;
    bool threadEmpty = true;
    bool deepWorking = false;
    bool canSend = false;
    bool canSendSelected = false;
    bool canPreview = false;
    bool previewShown = false;
    bool deepSearchAvailable = false;
    bool hasTerms = false; // the query has words
    std::optional<QString> notice;
    std::optional<CommandBarRow> selected;
    QString sendHintKey = QStringLiteral(">");
    int rows = 0;
    int total = 0;
    SessionIndex::Progress progress;

    static State of(const CommandBarModel& model);
};

// A key cap and what the key does; the footer's notice is a hint without a key.
struct Hint {
    Q_GADGET
    QML_VALUE_TYPE(keyHint)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool sends MEMBER sends)

public:
    QString key;
    QString label;
    bool sends = false; // the send hint: a click starts sending
    bool operator==(const Hint&) const = default;
};

QString prompt(const State& s);
double fieldSize(const State& s);
Mark leadingMark(const State& s);
// Whether the input row names what is sent and to whom ("Send", the chat badge, "to", the
// recipient chip): in send mode until the message is in Slack.
bool sendPrefix(const State& s);
// The hint at the end of the input row; none, or Deep Search's tab (label "Deep Search", key ⇥).
std::optional<Hint> trailingHint(const State& s);

// The footer's left part: the notice (as a hint without a key) or the key hints.
std::vector<Hint> footer(const State& s);
QString countText(const State& s);
QString openLabel(const std::optional<CommandBarRow>& selected);

struct Empty {
    QString headline;
    QString line;         // may be empty
    bool tabHint = false; // "Press ⇥ to ask Deep Search instead"
    bool operator==(const Empty&) const = default;
};
Empty empty(const State& s);

// The heading above the row at `at`, if any.
std::optional<QString> heading(const std::vector<CommandBarRow>& rows, size_t at, bool hasTerms);

// The card's height in the conversation stage.
double conversationHeight(bool hasDraft, CommandBarModel::Mode sendOrigin, double threadHeight);

// A folder name as one line: each line break in it (a folder may be named with one) shows as a
// space.
QString oneLineName(const QString& name);
// "Claude Code · ~/work/app · 3h · 12 turns".
QString facts(const IndexedSession& session, const QDateTime& now);
// The line shown while a received chat opens.
QString openingLine(const CommandBarModel::OpeningChat& chat);

} // namespace CommandBarView
