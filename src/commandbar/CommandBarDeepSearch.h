#pragma once

#include "commandbar/CommandBarServices.h"
#include "commandbar/DeepSearchMessage.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class CommandBarJobs;
class CommandBarSurface;

// The command bar's Deep Search mode: entering it, asking, applying the engine's events to the
// thread, stopping, and the thread's session cards as the bar's rows.
class CommandBarDeepSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the command bar's model makes it")

public:
    // Takes the engine that can run here now from the services. `available`: Deep Search can be
    // entered at all.
    CommandBarDeepSearch(CommandBarSurface& bar, SessionIndex& index,
                         const CommandBarServices& services, std::shared_ptr<CommandBarJobs> jobs,
                         bool available);

    const std::vector<DeepSearchMessage>& thread() const { return thread_; }
    DeepSearchEngine& engine() const { return *engine_; }
    // The last agent message is still being answered.
    bool working() const;

    // On opening the bar: the agent engine is taken up once it can run here.
    void prepare();
    void enter();
    void ask();
    void stop();
    void leave();
    // The conversation is dropped (the bar opens afresh).
    void forget();
    // One event of the search that the agent message with this id is waiting for.
    void receive(const DeepSearchEvent& event, int messageID);
    // The rows become the cards of the whole thread, each once, where it was named last.
    void showCards(const std::optional<QString>& selecting);

signals:
    void threadChanged();

private:
    // Asks the engine in hand, or first sets the agent engine up when the keyword one is in
    // hand, so that the first question of a new install is answered by the agent engine.
    void search(const QString& question, std::vector<DeepSearchTurn> history, int messageID);
    static QCoro::Task<void> setUpThenSearch(QPointer<CommandBarDeepSearch> self, QString question,
                                             std::vector<DeepSearchTurn> history, int messageID,
                                             std::shared_ptr<bool> stopped);
    static QCoro::Task<void> showAnswer(QPointer<CommandBarDeepSearch> self, DeepSearchEvent event,
                                        int messageID);
    void answer(const DeepSearchEvent& event,
                const std::vector<std::optional<IndexedSession>>& sessions, int messageID);

    CommandBarSurface& bar_;
    SessionIndex& index_;
    const CommandBarServices& services_;
    std::shared_ptr<CommandBarJobs> jobs_;
    bool available_;
    std::vector<DeepSearchMessage> thread_;
    std::shared_ptr<DeepSearchEngine> engine_;
    DeepSearchEngine::Cancel cancel_;
    QDateTime started_;
};
