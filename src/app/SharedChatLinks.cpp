/*
 * Hands the first accepted link of a batch to a check that repeats itself through the scheduler,
 * so nothing blocks while search is off. The count of pauses travels in the argument.
 */
#include "app/SharedChatLinks.h"

#include "share/SlackShare.h"

#include <QDateTime>

const QString SharedChatLinks::alertMessage = QStringLiteral("Corvane Search isn\u2019t on");
const QString SharedChatLinks::alertInformative =
    QStringLiteral("A chat sent in Slack opens through Corvane Search. Turn it on in "
                   "Corvane\u2019s settings, then "
                   "press the button in Slack again.");

SharedChatLinks::SharedChatLinks(Hooks hooks, Scheduler& scheduler, Clock& clock)
    : hooks_(std::move(hooks)), scheduler_(scheduler), clock_(clock) {}

void SharedChatLinks::open(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        // The first accepted link ends the loop, so later ones are not even offered.
        if (SlackShare::offer(url, clock_.now())) {
            check(url, 0);
            return;
        }
    }
}

void SharedChatLinks::check(const QUrl& url, int done) {
    // Values 0 to 19 may wait again, so the alert comes after 20 pauses of 500 ms, about 10
    // seconds.
    if (done < checks && !hooks_.searchEnabled()) {
        std::weak_ptr<int> alive = alive_;
        scheduler_.after(pause, [this, alive, url, done] {
            if (alive.lock())
                check(url, done + 1);
        });
        return;
    }
    if (hooks_.searchEnabled())
        hooks_.openInCommandBar(url);
    else
        hooks_.alert(alertMessage, alertInformative);
}
