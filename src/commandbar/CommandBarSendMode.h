#pragma once

#include "commandbar/CommandBarMode.h"
#include "commandbar/CommandBarServices.h"
#include "commandbar/SendDraft.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <chrono>
#include <optional>
#include <qcorotask.h>

class CommandBarSurface;

// The command bar's send mode: choosing a Slack person or channel, the note, delivering the
// selected session as a chat (or, for a web session, a link), and what the result offers.
class CommandBarSendMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the command bar's model makes it")

public:
    CommandBarSendMode(CommandBarSurface& bar, const CommandBarServices& services);

    const std::optional<SendDraft>& draft() const { return draft_; }
    bool detailsShown() const { return detailsShown_; }
    // The mode the bar returns to when sending ends.
    CommandBarMode origin() const { return origin_; }
    bool sending() const;

    Q_INVOKABLE void enter();
    // The candidates for the query while choosing; run on every query change in send mode.
    void findPeople();
    void movePerson(int step);
    // The highlighted entry, or the one given.
    void choose(const std::optional<SlackPerson>& person = std::nullopt);
    // A click on one of the people listed.
    Q_INVOKABLE void choosePerson(const QString& id);
    void changePerson();
    void deliver();
    void openInSlack();
    void leave();
    // The pointer over the chat being sent shows its details after the delay; leaving hides them.
    void hoverChat(bool over, std::chrono::milliseconds after);
    Q_INVOKABLE void hoverChat(bool over) { hoverChat(over, std::chrono::milliseconds(250)); }

signals:
    void draftChanged();

private:
    static QCoro::Task<void> lookUp(QPointer<CommandBarSendMode> self, int generation,
                                    QString query);
    static QCoro::Task<void> deliverChat(QPointer<CommandBarSendMode> self, CommandBarRow row,
                                         SlackPerson to, QString note);
    void setDetailsShown(bool shown);

    CommandBarSurface& bar_;
    const CommandBarServices& services_;
    std::optional<SendDraft> draft_;
    bool detailsShown_ = false;
    CommandBarMode origin_ = CommandBarMode::Quick;
    QString searchBefore_;
    int peopleGeneration_ = 0;
    int hovers_ = 0;
};
