/*
 * Chooses the engine that answers questions about past sessions, words the answers that came
 * without text, and hands events over to the main thread. The choice is made afresh on each call
 * to engine, which returns a new object.
 */
#include "deepsearch/DeepSearch.h"

#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/LocalDeepSearch.h"

#include <QCoreApplication>

namespace DeepSearch {

std::shared_ptr<DeepSearchEngine> engine() {
    if (auto runtime = AgentDeepSearch::runtime())
        return std::make_shared<AgentDeepSearch>(std::move(*runtime));
    return std::make_shared<LocalDeepSearch>();
}

QString wordless(bool found) {
    return found ? QStringLiteral("These are the closest matches.")
                 : QStringLiteral("Nothing in your sessions matches that.");
}

void deliver(const DeepSearchEngine::OnEvent& onEvent, DeepSearchEvent event) {
    // The application object serves as the receiver whose event loop runs the handler. Without it,
    // or without a handler, the event is dropped. The queued lambda owns copies, so the caller's
    // own may be gone by then.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !onEvent)
        return;
    // Queued calls to one object run in the order they were posted.
    QMetaObject::invokeMethod(
        application, [onEvent, event = std::move(event)] { onEvent(event); }, Qt::QueuedConnection);
}

} // namespace DeepSearch
