/*
 * Answers a question with keyword matches from a job posted to Blocking, delivered as one event
 * with an empty answer text. search() returns at once; the job has its own copies of the question,
 * the note and the callback and uses nothing of the engine object, but it holds the index by
 * reference, so the index has to outlive it. The returned Cancel shares one atomic flag with the
 * job.
 */
#include "deepsearch/LocalDeepSearch.h"

#include "deepsearch/DeepSearch.h"
#include "deepsearch/DeepSearchSteps.h"
#include "deepsearch/DeepSearchTools.h"
#include "deepsearch/EngineSetUp.h"
#include "index/SessionHit.h"
#include "platform/Blocking.h"

#include <atomic>
#include <memory>

QString LocalDeepSearch::couldNotRun(const QString& reason) {
    QString sentence = reason.trimmed();
    // One final period is dropped so that the reason reads as a note: "No engine. " gives "Keyword
    // matches only: No engine", and "." alone falls back to engineFailed.
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    return QStringLiteral("Keyword matches only: ") +
           (sentence.isEmpty() ? engineFailed : sentence);
}

LocalDeepSearch::LocalDeepSearch(QString note) : note_(std::move(note)) {}

QString LocalDeepSearch::notSetUp() {
    return DeepSearchSteps::note(searched,
                                 DeepSearchSteps::afterSetUp(EngineSetUp::shared().failure()));
}

DeepSearchEngine::Cancel LocalDeepSearch::search(const QString& question,
                                                 const std::vector<DeepSearchTurn>&,
                                                 SessionIndex& index, OnEvent onEvent) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    Blocking::post([question, &index, onEvent = std::move(onEvent), cancelled, note = note_] {
        std::vector<DeepSearchResult> results;
        for (const SessionHit& hit : DeepSearchTools::candidates(question, index, 5)) {
            QString why = hit.snippet;
            why.remove(SessionHit::markStart);
            why.remove(SessionHit::markEnd);
            results.push_back({hit.session.key, why});
        }
        // A query already running in the index is not interrupted; its result is dropped.
        if (cancelled->load())
            return;
        // Read here, after the set-up the question waited for.
        const QString said = note ? *note : notSetUp();
        DeepSearch::deliver(
            [onEvent, cancelled](const DeepSearchEvent& event) {
                // Checked again at delivery, since a cancel may arrive after the job's own check.
                if (!cancelled->load())
                    onEvent(event);
            },
            DeepSearchEvent::answer(QString(), std::move(results), said));
    });
    return [cancelled] {
        cancelled->store(true);
    };
}
