#pragma once

#include "search/VistrelFailure.h"
#include "search/VistrelPage.h"
#include "search/VistrelSource.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The transport to the hosted agent service and the two reads made through it. Another `send`
// stands in for the network in tests. A caller keeps the value alive while it awaits.
struct VistrelAPI {
    struct Response {
        QByteArray body;
        int status = 0; // 0 for an answer that was not HTTP
    };
    using Page = VistrelPage;
    // Sends one request and waits for the whole answer; throws when no answer came at all.
    // Callable from any thread with an event loop, and from several at once.
    using Send = std::function<QCoro::Task<Response>(QNetworkRequest)>;

    Send send;

    // The network: GET over HTTPS on a thread of its own, no redirect followed (the redirect
    // answer comes back as it is), no cookie or cache kept, certificates always verified.
    static VistrelAPI live();

    // One page of rows; throws VistrelFailure only.
    QCoro::Task<Page> page(QNetworkRequest request) const;
    // Reads a one-row listing with the key: none when the key works, else what went wrong.
    QCoro::Task<std::optional<VistrelFailure>> problem(QString key, VistrelSource source) const;
};
