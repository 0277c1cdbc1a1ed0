#pragma once

#include "commandbar/CommandBarModel.h"

#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <qcorotask.h>

// The command bar's send mode: choosing a Slack person or channel, the note, delivering the
// selected session as a chat (or, for a web session, a link), and what the result offers.
// Owned by the bar's model, which it publishes through.
class CommandBarSendMode {
public:
    explicit CommandBarSendMode(CommandBarModel& bar);

    const std::optional<SendDraft>& draft() const { return draft_; }
    bool detailsShown() const { return detailsShown_; }
    // The mode the bar returns to when sending ends.
    CommandBarModel::Mode origin() const { return origin_; }
    bool sending() const;

    void enter();
    // The candidates for the query while choosing; run on every query change in send mode.
    void findPeople();
    void movePerson(int step);
    void choose(const std::optional<SlackPerson>& person);
    void changePerson();
    void deliver();
    void openInSlack();
    void leave();
    // The pointer over the chat being sent shows its details after the delay; leaving hides them.
    void hoverChat(bool over, std::chrono::milliseconds after);

private:
    static QCoro::Task<void> lookUp(QPointer<CommandBarModel> bar, int generation, QString query);
    static QCoro::Task<void> deliverChat(QPointer<CommandBarModel> bar, CommandBarRow row,
                                         SlackPerson to, QString note);
    void setDetailsShown(bool shown);

    CommandBarModel& bar_;
    std::optional<SendDraft> draft_;
    bool detailsShown_ = false;
    CommandBarModel::Mode origin_ = CommandBarModel::Mode::quick;
    QString searchBefore_;
    int peopleGeneration_ = 0;
    int hovers_ = 0;
};
