#pragma once

#include "commandbar/CommandBarServices.h"
#include "share/SharedChatOffer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <qcorotask.h>
#include <vector>

class CommandBarJobs;
class CommandBarSurface;
class SessionIndex;

// Chats shared with the person through Slack: the offers the bar lists, and receiving one as a
// local session that continues the conversation, one at a time.
class CommandBarReceive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the command bar's model makes it")

public:
    // Starts with the offers kept from the last run.
    CommandBarReceive(CommandBarSurface& bar, SessionIndex& index,
                      const CommandBarServices& services, std::shared_ptr<CommandBarJobs> jobs);

    const std::vector<SharedChatOffer>& offers() const { return offers_; }
    void setOffers(std::vector<SharedChatOffer> offers);
    // Asks the sharing service's inbox; the offers on show stay when it fails.
    void fetchInbox();
    // Receives an offered chat and opens it. `inApp`: it came as a link, so the opening line
    // shows its progress, and a chat received before opens the session it became.
    void receive(const SharedChatOffer& offer, bool inApp = false);

signals:
    void offersChanged();

private:
    void fetch(const SharedChatOffer& offer, bool inApp);
    static QCoro::Task<void> readInbox(QPointer<CommandBarReceive> self);
    static QCoro::Task<void> reopen(QPointer<CommandBarReceive> self, SharedChatOffer offer,
                                    QString key);
    static QCoro::Task<void> receiveChat(QPointer<CommandBarReceive> self, SharedChatOffer offer,
                                         QString source, bool inApp);

    CommandBarSurface& bar_;
    SessionIndex& index_;
    const CommandBarServices& services_;
    std::shared_ptr<CommandBarJobs> jobs_;
    std::vector<SharedChatOffer> offers_;
    bool receiving_ = false;
};
