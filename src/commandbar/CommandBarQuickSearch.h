#pragma once

#include "commandbar/CommandBarRow.h"
#include "share/SharedChatOffer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <atomic>
#include <memory>
#include <qcorotask.h>
#include <vector>

class CommandBarJobs;
class CommandBarSurface;
class SessionIndex;

// The command bar's quick search: the rows for the query as the person types, found off the main
// thread; only the latest search publishes, and only while the bar is in quick mode.
class CommandBarQuickSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the command bar's model makes it")

public:
    CommandBarQuickSearch(CommandBarSurface& bar, SessionIndex& index,
                          std::shared_ptr<CommandBarJobs> jobs);

    // The rows the latest search found, whatever the bar shows now.
    const std::vector<CommandBarRow>& rows() const { return rows_; }

    // Searches for the query; the search still running for an earlier one stops.
    void search(const QString& query, const QSet<QString>& running,
                const std::vector<SharedChatOffer>& offers, bool keepSelection);
    // Stops the search still running, and one still waiting never starts.
    void supersede();
    // The bar opens afresh: the first search with terms counts as a use again.
    void reopened() { recordedUse_ = false; }

signals:
    void rowsChanged();

private:
    static QCoro::Task<void> run(QPointer<CommandBarQuickSearch> self, int generation,
                                 QString query, QSet<QString> running,
                                 std::vector<SharedChatOffer> offers, bool keepSelection);

    CommandBarSurface& bar_;
    SessionIndex& index_;
    std::shared_ptr<CommandBarJobs> jobs_;
    std::vector<CommandBarRow> rows_;
    int generation_ = 0;
    // The generation of the latest search, read by the searches running off this thread.
    std::shared_ptr<std::atomic<int>> latest_ = std::make_shared<std::atomic<int>>(0);
    bool recordedUse_ = false;
};
