#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// Opens the first shared-chat link of a batch once the search feature is on: up to 20 checks half
// a second apart, then the command bar opens the chat, or an alert says how to turn search on.
class SharedChatLinks {
public:
    struct Hooks {
        std::function<bool()> searchEnabled;
        std::function<void(const QUrl&)> openInCommandBar;
        // Shows a plain-text alert with a message and an informative text.
        std::function<void(const QString& message, const QString& informative)> alert;
    };

    static constexpr int checks = 20;
    static constexpr std::chrono::milliseconds pause{500};
    static const QString alertMessage;
    static const QString alertInformative;

    SharedChatLinks(Hooks hooks, Scheduler& scheduler, Clock& clock = Clock::system());

    // The delegate's open-URLs callback; returns at once.
    void open(const QList<QUrl>& urls);

private:
    void check(const QUrl& url, int done);

    Hooks hooks_;
    Scheduler& scheduler_;
    Clock& clock_;
    // Pending checks hold only a weak reference, so they stop once this object is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
