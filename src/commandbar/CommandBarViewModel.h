#pragma once

#include "commandbar/CommandBarModel.h"
#include "commandbar/CommandBarView.h"
#include "commandbar/SendPaneValue.h"
#include "commandbar/SendPrefixValue.h"
#include "commandbar/SessionPreviewValue.h"
#include "platform/Scheduler.h"
#include "ui/KeyedListModel.h"
#include "ui/Metrics.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The view model of the command bar's window: which stage is shown (the list, the card folded
// to its input row, or the conversation), the copy of the send draft kept while the card folds
// back, the thread's measured height, and everything the QML view draws, worked out from the
// model by CommandBarView. The QML view only binds to it and to the model. Main thread only.
class CommandBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the controller")
    Q_PROPERTY(CommandBarModel* bar READ bar CONSTANT)
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(double barHeight READ barHeight NOTIFY stageChanged)
    Q_PROPERTY(QPointF cardPosition READ cardPosition NOTIFY stageChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY stageChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY stageChanged)
    Q_PROPERTY(bool listCutShort READ listCutShort NOTIFY stageChanged)
    Q_PROPERTY(bool reframing READ reframing NOTIFY reframingChanged)
    Q_PROPERTY(QEasingCurve stageEasing READ stageEasing NOTIFY stageChanged)
    Q_PROPERTY(int stageDuration READ stageDuration NOTIFY stageChanged)
    Q_PROPERTY(double threadHeight READ threadHeight WRITE setThreadHeight NOTIFY stageChanged)
    Q_PROPERTY(double conversationHeight READ conversationHeight NOTIFY stageChanged)
    Q_PROPERTY(bool threadShown READ threadShown NOTIFY stageChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(double fieldSize READ fieldSize NOTIFY changed)
    Q_PROPERTY(CommandBarView::Mark leadingMark READ leadingMark NOTIFY changed)
    Q_PROPERTY(QString trailingKey READ trailingKey NOTIFY changed)
    Q_PROPERTY(QString trailingLabel READ trailingLabel NOTIFY changed)
    Q_PROPERTY(bool sentToSlack READ sentToSlack NOTIFY changed)
    Q_PROPERTY(KeyedListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY changed)
    Q_PROPERTY(QString emptyHeadline READ emptyHeadline NOTIFY changed)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
    Q_PROPERTY(bool emptyTabHint READ emptyTabHint NOTIFY changed)
    Q_PROPERTY(QList<CommandBarView::Hint> footerHints READ footerHints NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(SessionPreviewValue preview READ preview NOTIFY changed)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY changed)
    Q_PROPERTY(bool holdsDraft READ holdsDraft NOTIFY stageChanged)
    Q_PROPERTY(int leadRow READ leadRow NOTIFY changed)
    Q_PROPERTY(SendPaneValue sendPane READ sendPane NOTIFY changed)
    Q_PROPERTY(SendPrefixValue sendPrefix READ sendPrefix NOTIFY changed)

public:
    enum class Stage { List, Folded, Conversation };
    Q_ENUM(Stage)

    CommandBarViewModel(CommandBarModel& model, QObject* parent = nullptr);
    ~CommandBarViewModel() override;

    CommandBarModel* bar() const { return &model_; }
    Stage stage() const { return stage_; }
    // The card's height for the stage, cut to the room the screen leaves.
    double barHeight() const;
    // Where the card lies in the window and how much of the screen it may take: its full size
    // where the screen has room, less on a small screen.
    void setCardFrame(QPointF position, QSizeF room);
    QPointF cardPosition() const { return cardPosition_; }
    double cardWidth() const { return cardRoom_.width(); }
    // The result list's height: what the room leaves after the input row and the footer.
    double listHeight() const;
    // The list is shorter than its full height: only then does it show that it scrolls on,
    // since at its full height it has no scroll indicators.
    bool listCutShort() const;
    // True only while the card takes a new room: a bar opening on a screen of another size
    // shows at its height at once, where only a stage change animates it.
    bool reframing() const { return reframing_; }
    QEasingCurve stageEasing() const;
    int stageDuration() const;
    double threadHeight() const { return threadHeight_; }
    void setThreadHeight(double height);
    const std::optional<SendDraft>& draft() const { return draft_; }
    double conversationHeight() const;
    // The thread area takes the card's height beyond the input row and footer: in the
    // conversation and while the card folds away from it.
    bool threadShown() const { return stage_ == Stage::Conversation || leaving_; }

    bool reduceMotion() const;
    QString prompt() const { return CommandBarView::prompt(state_); }
    double fieldSize() const { return CommandBarView::fieldSize(state_); }
    CommandBarView::Mark leadingMark() const { return CommandBarView::leadingMark(state_); }
    QString trailingKey() const;
    QString trailingLabel() const;
    bool sentToSlack() const;
    KeyedListModel* rows() const { return rows_; }
    bool listEmpty() const { return model_.quickRows().empty(); }
    QString emptyHeadline() const { return CommandBarView::empty(state_).headline; }
    QString emptyLine() const { return CommandBarView::empty(state_).line; }
    bool emptyTabHint() const { return CommandBarView::empty(state_).tabHint; }
    QList<CommandBarView::Hint> footerHints() const;
    QString countText() const { return CommandBarView::countText(state_); }
    SessionPreviewValue preview() const;
    bool previewShown() const { return model_.preview().has_value(); }
    // The view keeps a copy of the send draft (from a mode change to Deep Search or send mode
    // until the list shows again): the thread gives way to the send pane meanwhile.
    bool holdsDraft() const { return draft_.has_value(); }

    // The first row that is not a shared chat (else the first), and the position of a row.
    int leadRow() const;
    Q_INVOKABLE int rowOf(const QString& id) const;

    // The view's reactions: a click outside the card, a double click on a row.
    Q_INVOKABLE void clickedOutside() { model_.close(); }
    Q_INVOKABLE void resumeRow(const QString& id);
    // The list's top gave the selected row no room: the lead row takes the selection.
    Q_INVOKABLE void selectLeadRow();
    // The send chat pane: what it shows for the draft.
    SendPaneValue sendPane() const;
    // The input row's send prefix: the chat badge with its details card, and the recipient chip.
    SendPrefixValue sendPrefix() const;

signals:
    void stageChanged();
    void reframingChanged();
    void changed();
    // A new result set: the list scrolls back to its top.
    void firstRowChanged();

private:
    void change(CommandBarModel::Mode mode);
    void setStage(Stage stage, bool unfolding);
    void refresh();
    void refreshRows();
    // The model's draft, or the copy kept while the card folds back after send mode.
    const std::optional<SendDraft>& drawnDraft() const;

    CommandBarModel& model_;
    Stage stage_ = Stage::List;
    bool unfolding_ = false; // the step to the target runs, not the fold
    bool leaving_ = false;   // folded on the way out of the conversation
    std::optional<SendDraft> draft_;
    bool draftLately_ = false;
    double threadHeight_ = 0;
    QPointF cardPosition_{Metrics::commandBarMargin(), Metrics::commandBarMargin() / 3};
    QSizeF cardRoom_{Metrics::commandBarWidth(), Metrics::commandBarMaxHeight()};
    bool reframing_ = false;
    CommandBarView::State state_;
    KeyedListModel* rows_;
    QString firstRow_;
    Scheduler::Handle step_;
};
