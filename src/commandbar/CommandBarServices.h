#pragma once

#include "deepsearch/DeepSearchEngine.h"
#include "index/SessionIndex.h"
#include "index/SessionOpener.h"
#include "telemetry/TelemetryValue.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcorotask.h>

class Clock;
class CommandBarModel;
class Scheduler;
class SlackShare;

// What the command bar calls outside itself; empty members take the app's own (withDefaults).
struct CommandBarServices {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    // Index keys of the agent sessions running now; blocking, called off the main thread.
    std::function<QSet<QString>()> runningKeys;
    std::function<void(const IndexedSession&, bool fork, bool inApp)> openSession;
    // Shows a running copy of the session where it runs, before anything is opened.
    std::function<QCoro::Task<SessionOpener::Found>(IndexedSession)> bringForward;
    // Puts the text on the clipboard.
    std::function<void(const QString&)> copy;
    std::function<void(const QString& folder)> revealFolder;
    std::function<void(const QString& action, const TelemetryFields&, TelemetryLevel)> record;
    // The trackpad's commit feedback.
    std::function<void()> commitFeedback;
    std::function<QString()> sendChatKeycap;
    // Starts a refresh of the index from every local transcript source.
    std::function<void(SessionIndex&)> refreshIndex;
    // Starts the summary writer over the index (it does nothing when it runs already).
    std::function<void(SessionIndex&)> writeSummaries;
    // Files the hosted agent service's sessions into the index; true when it changed. It
    // stops early once `cancelled` answers true (the sync was stopped).
    std::function<QCoro::Task<bool>(SessionIndex&, std::function<bool()> cancelled)> syncVistrel;
    // A Slack connection is configured for the connectors bridge.
    std::function<bool()> bridgeSetUp;
    // Starts the connectors bridge ahead of the first Slack call.
    std::function<void()> prepareBridge;
    // Asks Slack for the chats shared with the person; empty: the sharing service's inbox.
    std::function<void(CommandBarModel&)> fetchOffers;
    // The Slack sharing service sends, looks people up and receives through.
    SlackShare* slack = nullptr;
    // Opens a link with the desktop's handler (the Slack message of a sent chat).
    std::function<void(const QUrl&)> openLink;
    // The Deep Search engine that can run here now: the agent engine once it is set up,
    // else keyword matches.
    std::function<std::shared_ptr<DeepSearchEngine>()> deepSearchEngine;
    // Sets the agent engine up for the signed-in account (blocking; after a failure it
    // holds off and answers false at once).
    std::function<bool()> setUpDeepSearch;

    // These services with every empty member set to the app's own (fetchOffers stays empty).
    static CommandBarServices withDefaults(CommandBarServices services);
};
