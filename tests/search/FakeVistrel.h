#pragma once

#include "LoopbackService.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

// The hosted agent service's two deployments on the loopback service: each keeps its sessions,
// lists them page by page in its own way and answers for their messages. The current deployment
// pages with an opaque cursor (it holds "+" and "/"); the legacy one lists the newest first and
// goes on from "end_date", which is inclusive, so the row at the boundary comes again.
class FakeVistrel {
public:
    struct Session {
        QString id;
        QString title;
        QString status = "completed";
        QString created; // ISO 8601
        QString prompt;  // the user's message
        QString reply;   // the assistant's
        int messagesStatus = 200;
    };
    struct Deployment {
        std::vector<Session> sessions;
        // An answer in place of every listing (401 for a refused key), 0 for none.
        int listingStatus = 0;
    };

    explicit FakeVistrel(LoopbackService& service);

    Deployment current;
    Deployment legacy;
    // Keys the service takes; any other gets 401.
    QStringList keys{"vsk_current", "vsk_legacy"};

    // Requests made so far to one deployment's listing or to one session's messages.
    int listings(bool legacyDeployment = false) const;
    int messages(const QString& id) const;

private:
    LoopbackService::Response answer(const LoopbackService::Request& request);
    LoopbackService::Response listing(const Deployment& deployment, bool legacyPaging,
                                      const QMap<QString, QString>& query);

    LoopbackService& service_;
};
