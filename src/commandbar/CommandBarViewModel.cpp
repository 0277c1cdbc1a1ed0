/*
 * Turns the command bar model's signals into the values its view draws, and times the card's
 * change between list and conversation. Signals lead to refresh, which takes a new state_ and
 * emits changed; new quick search rows go through refreshRows, which updates the keyed list first
 * and then calls refresh. A mode change also goes through change, which folds the card to its
 * input row and schedules the unfolding. Both paths share draft_, a copy of the last draft that
 * keeps the send pane drawn after the model has dropped the draft, until the list stage is set.
 */
#include "commandbar/CommandBarViewModel.h"

#include "commandbar/ChatBadge.h"
#include "commandbar/CommandBarAge.h"
#include "commandbar/MarkedText.h"
#include "commandbar/SendChatPaneRules.h"
#include "platform/Clock.h"
#include "ui/Colors.h"
#include "ui/KeyedListModel.h"
#include "ui/Metrics.h"
#include "ui/Spring.h"
#include "ui/ViewEnvironment.h"

#include <algorithm>

namespace {

using Stage = CommandBarViewModel::Stage;

// The wait from the start of the fold to the start of the unfold. It runs by the clock and does
// not wait for the fold's animation to report its end.
constexpr std::chrono::milliseconds secondStep{190};

// The fold and the unfold of a stage change, as easings over their settling times.
const Spring& foldSpring() {
    static const Spring spring = Spring::response(0.24, 0.95);
    return spring;
}
const Spring& unfoldSpring() {
    static const Spring spring = Spring::response(0.42, 0.84);
    return spring;
}
// The end is exact, so a settled card has exactly its stage's height.
qreal foldProgress(qreal p) {
    // The animation hands in p from 0 to 1, which is stretched over the spring's settling time: p
    // = 0.5 asks how far the spring still has to go at half that time. stageDuration has to use
    // the same spring, or the motion would run at the wrong speed.
    return p >= 1 ? 1 : 1 - foldSpring().remaining(p * foldSpring().settlingDuration());
}
qreal unfoldProgress(qreal p) {
    return p >= 1 ? 1 : 1 - unfoldSpring().remaining(p * unfoldSpring().settlingDuration());
}

QColor white(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level));
}

SessionTurnValue turn(const SessionPreview::Turn& t) {
    return {.id = t.id,
            .person = t.person,
            .text = MarkedText::styled(t.text, white(t.person ? 0.96 : 0.86), Qt::white)};
}

} // namespace

// The role names given to the list here have to match the keys that refreshRows fills in.
CommandBarViewModel::CommandBarViewModel(CommandBarModel& model, QObject* parent)
    : QObject(parent), model_(model),
      rows_(new KeyedListModel(
          {"title", "detail", "harness", "running", "offer", "folder", "age", "heading"}, this)) {
    CommandBarModel* m = &model_;
    // A mode change alone (entering send mode with an empty query) must still redraw the input
    // row.
    connect(m, &CommandBarModel::modeChanged, this, [this] {
        change(model_.mode());
        refresh();
    });
    // These signals touch only the state. The rows are rebuilt on quick search's own signal below,
    // so moving the selection does not style each row again.
    for (auto signal : {&CommandBarModel::queryChanged, &CommandBarModel::selectionChanged,
                        &CommandBarModel::totalChanged, &CommandBarModel::progressChanged,
                        &CommandBarModel::noticeChanged, &CommandBarModel::previewChanged,
                        &CommandBarModel::canPreviewChanged, &CommandBarModel::sendHintKeyChanged,
                        &CommandBarModel::rowsChanged})
        connect(m, signal, this, &CommandBarViewModel::refresh);
    connect(m->deep(), &CommandBarDeepSearch::threadChanged, this, &CommandBarViewModel::refresh);
    connect(m->sendMode(), &CommandBarSendMode::draftChanged, this, &CommandBarViewModel::refresh);
    connect(m->quick(), &CommandBarQuickSearch::rowsChanged, this,
            &CommandBarViewModel::refreshRows);
    refresh();
    refreshRows();
}

CommandBarViewModel::~CommandBarViewModel() {
    // A step still waiting has no use once the view model goes; its callback also checks a guarded
    // pointer.
    step_.cancel();
}

bool CommandBarViewModel::reduceMotion() const {
    // The environment may leave this function unset, which counts as motion being allowed.
    const auto& ask = ViewEnvironment::current().reduceMotion;
    return ask && ask();
}

void CommandBarViewModel::refresh() {
    state_ = CommandBarView::State::of(model_);
    // The copy follows the draft, so leaving send mode folds away the pane last drawn.
    if (model_.sendMode()->draft()) {
        draft_ = model_.sendMode()->draft();
        // Stored along with the draft, because once the draft is gone the query may be a search
        // again and no longer belongs to the pane.
        draftLately_ = SendChatPaneRules::lately(model_.query());
    }
    emit changed();
}

// Builds the complete list anew and gives it to the keyed model, which knows rows by their id.
// Ages are worked out here against one moment, so they stay as they are until the next call.
void CommandBarViewModel::refreshRows() {
    const std::vector<CommandBarRow>& rows = model_.quickRows();
    const bool hasTerms = !SessionIndex::terms(model_.query()).isEmpty();
    const QDateTime now = ViewEnvironment::current().clock->now();
    std::vector<KeyedListModel::Row> out;
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CommandBarRow& row = rows[i];
        out.push_back(
            {row.id(),
             {{"title", MarkedText::styled(row.title, white(0.95), Qt::white)},
              {"detail", row.detail.isEmpty()
                             ? QString()
                             : MarkedText::styled(row.detail, Colors::barSecondary(), white(0.96))},
              {"harness", row.session.harness},
              {"running", row.running},
              {"offer", row.isOffer()},
              {"folder", CommandBarView::oneLineName(row.session.folderName().value_or(QString()))},
              {"age", commandBarAge(row.session.updated, now)},
              {"heading", CommandBarView::heading(rows, i, hasTerms).value_or(QString())}}});
    }
    rows_->apply(std::move(out));
    const QString first = rows.empty() ? QString() : rows.front().id();
    // The signal tells of a different first row, not of any change in the list. An emptied list
    // counts as the empty id.
    if (first != firstRow_) {
        firstRow_ = first;
        emit firstRowChanged();
    }
    refresh();
}

// Skips the leading offers: offer, offer, session gives 2. A list of nothing but offers, and an
// empty list, both give 0, so callers must check for empty before they index with it.
int CommandBarViewModel::leadRow() const {
    const std::vector<CommandBarRow>& rows = model_.quickRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].isOffer())
            return int(i);
    return 0;
}

int CommandBarViewModel::rowOf(const QString& id) const {
    const std::vector<CommandBarRow>& rows = model_.quickRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == id)
            return int(i);
    return -1;
}

void CommandBarViewModel::selectLeadRow() {
    // This check has to stay, since leadRow answers 0 for an empty list too.
    if (!model_.quickRows().empty())
        model_.select(model_.quickRows()[size_t(leadRow())].id());
}

void CommandBarViewModel::resumeRow(const QString& id) {
    // The id may belong to a row that a newer search has removed; the call then does nothing.
    const int at = rowOf(id);
    if (at >= 0)
        model_.resume(model_.quickRows()[size_t(at)], false);
}

// ---- Stages ----

void CommandBarViewModel::change(CommandBarModel::Mode mode) {
    const Stage target = mode == CommandBarModel::Mode::Quick ? Stage::List : Stage::Conversation;
    // Outside quick mode the copy follows the model even when there is no draft, so an old pane
    // cannot reappear in Deep Search. On the way to quick mode it is kept, and setStage drops it
    // when the list arrives.
    if (mode != CommandBarModel::Mode::Quick)
        draft_ = model_.sendMode()->draft();
    // A second change during the fold replaces the first step. Going to Deep Search and back after
    // 100 ms leaves the card folded and opens the list at 290 ms, counted from the first change.
    step_.cancel();
    // Deep Search and send mode share the conversation stage, so going from one to the other does
    // not fold the card.
    if (reduceMotion() || stage_ == target) {
        setStage(target, true);
        return;
    }
    setStage(Stage::Folded, false);
    QPointer<CommandBarViewModel> self(this);
    step_ = ViewEnvironment::current().scheduler->after(secondStep, [self, mode, target] {
        // By now the object may be gone or the mode another one, so both are checked before the
        // card unfolds.
        if (self && self->model_.mode() == mode)
            self->setStage(target, true);
    });
}

void CommandBarViewModel::setStage(Stage stage, bool unfolding) {
    if (stage == Stage::List)
        draft_.reset();
    // True while the card folds away from a conversation. The second half keeps it true when
    // another change folds a card that is already folded, and unfolding to either stage clears it.
    leaving_ = stage == Stage::Folded && (stage_ == Stage::Conversation || leaving_);
    stage_ = stage;
    unfolding_ = unfolding;
    emit stageChanged();
}

QEasingCurve CommandBarViewModel::stageEasing() const {
    QEasingCurve easing;
    // setCustomType takes a plain function pointer, which is why the two progress functions are
    // free functions and find their springs through statics.
    easing.setCustomType(unfolding_ ? unfoldProgress : foldProgress);
    return easing;
}

int CommandBarViewModel::stageDuration() const {
    if (reduceMotion())
        return 0;
    const Spring& spring = unfolding_ ? unfoldSpring() : foldSpring();
    // Settling times are in seconds and the animation wants whole milliseconds: 0.3 would become
    // 300.
    return int(spring.settlingDuration() * 1000);
}

void CommandBarViewModel::setThreadHeight(double height) {
    // An unchanged height stays silent, so a view that reports its height after each layout does
    // not set off another one.
    if (height == threadHeight_)
        return;
    threadHeight_ = height;
    emit stageChanged();
}

double CommandBarViewModel::conversationHeight() const {
    // Uses the draft_ copy and not the model's draft, so the height does not jump to the thread's
    // while the send pane is still folding away.
    return CommandBarView::conversationHeight(draft_.has_value(), model_.sendMode()->origin(),
                                              threadHeight_);
}

double CommandBarViewModel::barHeight() const {
    double height = Metrics::commandBarListStageHeight();
    if (stage_ == Stage::Folded)
        height = Metrics::commandBarInputHeight();
    else if (stage_ == Stage::Conversation)
        height = conversationHeight();
    // The card never grows past the room it has, whatever its stage asks for.
    return std::min(height, cardRoom_.height());
}

void CommandBarViewModel::setCardFrame(QPointF position, QSizeF room) {
    if (position == cardPosition_ && room == cardRoom_)
        return;
    cardPosition_ = position;
    cardRoom_ = room;
    // The flag is up while stageChanged goes out, so a directly connected handler can tell a moved
    // or resized frame from a change of stage. Lowering it before that signal would make the two
    // look alike.
    reframing_ = true;
    emit reframingChanged();
    emit stageChanged();
    reframing_ = false;
    emit reframingChanged();
}

double CommandBarViewModel::listHeight() const {
    // Room smaller than the frame would give a negative height; the clamp makes it 0. With ample
    // room the list stops at its full height.
    return std::clamp(cardRoom_.height() - Metrics::commandBarFrameHeight(), 0.0,
                      Metrics::commandBarListHeight());
}

bool CommandBarViewModel::listCutShort() const {
    return listHeight() < Metrics::commandBarListHeight();
}

// ---- Content ----

QString CommandBarViewModel::trailingKey() const {
    const auto hint = CommandBarView::trailingHint(state_);
    return hint ? hint->key : QString();
}

QString CommandBarViewModel::trailingLabel() const {
    const auto hint = CommandBarView::trailingHint(state_);
    return hint ? hint->label : QString();
}

bool CommandBarViewModel::sentToSlack() const {
    return state_.send && state_.send->phase.kind == SendDraft::Phase::Kind::sent &&
           state_.send->slackLink;
}

QList<CommandBarView::Hint> CommandBarViewModel::footerHints() const {
    // Kept in a local because both iterators must come from the same vector; two calls of footer
    // would give two.
    const std::vector<CommandBarView::Hint> hints = CommandBarView::footer(state_);
    return QList<CommandBarView::Hint>(hints.begin(), hints.end());
}

SessionPreviewValue CommandBarViewModel::preview() const {
    const std::optional<SessionPreview>& p = model_.preview();
    if (!p)
        return {};
    const IndexedSession& session = p->row.session;
    SessionPreviewValue out;
    out.harness = session.harness;
    // The marks are taken out before the summary is compared with the title below, so a summary
    // that only repeats the title is left out.
    out.title = MarkedText::unmarked(p->row.title);
    out.facts = CommandBarView::facts(session, ViewEnvironment::current().clock->now());
    out.summary = p->summary != out.title ? p->summary : QString();
    for (const SessionPreview::Turn& t : p->latest)
        out.latest.append(turn(t));
    // "THEN" makes sense only after a matching turn, so without a match the shorter heading is
    // used.
    out.latestHeading =
        p->match ? QStringLiteral("THEN, HOW IT ENDED") : QStringLiteral("HOW IT ENDED");
    if (p->match) {
        out.hasMatch = true;
        out.match = turn(*p->match);
    }
    return out;
}

// ---- The send chat pane ----

namespace {

SendChatPaneRules::Phase panePhase(SendDraft::Phase::Kind kind) {
    using Kind = SendDraft::Phase::Kind;
    using Phase = SendChatPaneRules::Phase;
    switch (kind) {
    case Kind::sending:
        return Phase::sending;
    case Kind::failed:
        return Phase::failed;
    case Kind::writing:
        return Phase::writing;
    case Kind::sent:
        return Phase::sent;
    case Kind::choosing:
        break;
    }
    // Choosing ends up here, and so would a kind that has no case above.
    return Phase::choosing;
}

} // namespace

const std::optional<SendDraft>& CommandBarViewModel::drawnDraft() const {
    return model_.sendMode()->draft() ? model_.sendMode()->draft() : draft_;
}

SendPaneValue CommandBarViewModel::sendPane() const {
    const std::optional<SendDraft>& shown = drawnDraft();
    if (!shown)
        return {};
    const SendDraft& d = *shown;
    // A live draft is described with the present query, a copy with the value stored when it was
    // last live.
    const SendChatPaneRules::Pane pane = SendChatPaneRules::describe(
        {d.row.session, panePhase(d.phase.kind), d.phase.text, d.people, d.looking, d.highlighted,
         d.recipient, d.problem, d.imagesLeftOut},
        model_.sendMode()->draft() ? SendChatPaneRules::lately(model_.query()) : draftLately_);
    SendPaneValue out;
    out.shown = true;
    out.content = pane.content;
    out.label = pane.label;
    out.rows = QList<SendChatPaneRules::Row>(pane.rows.begin(), pane.rows.end());
    out.dimmed = pane.dimmed;
    out.hint = pane.hint;
    out.warning = pane.warning;
    out.mark = pane.mark;
    out.title = pane.title;
    out.detail = pane.detail;
    // The value handed to the view has a flag beside the recipient, which must be set together
    // with it.
    if (pane.recipient) {
        out.hasRecipient = true;
        out.recipient = *pane.recipient;
    }
    out.explanation = pane.explanation;
    out.privateNote = pane.privateNote;
    return out;
}

SendPrefixValue CommandBarViewModel::sendPrefix() const {
    const std::optional<SendDraft>& shown = drawnDraft();
    if (!shown)
        return {};
    const ChatBadge::Badge badge =
        ChatBadge::of(shown->row.session, ViewEnvironment::current().clock->now());
    SendPrefixValue out;
    // Whether the prefix shows follows the live state, while the texts come from the drawn draft.
    // They are therefore still filled in after send mode has ended and the card folds.
    out.shown = CommandBarView::sendPrefix(state_);
    out.harness = badge.harness;
    out.shortTitle = badge.shortTitle;
    out.title = badge.title;
    out.facts = badge.facts;
    out.summary = badge.summary;
    out.accessibleName = badge.accessibleName;
    out.detailed = model_.sendMode()->detailsShown();
    // Empty until someone has been chosen.
    out.chip = shown->recipient ? shown->recipient->chipLabel() : QString();
    return out;
}
