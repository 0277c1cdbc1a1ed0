#pragma once

#include "commandbar/CommandBarMode.h"
#include "commandbar/CommandBarRow.h"
#include "commandbar/OpeningChat.h"
#include "telemetry/TelemetryValue.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// What the command bar's modes see of the bar and may change on it: the query and the mode, the
// rows and their selection, the preview, the notice and the opening line. The bar publishes
// each change; a mode never holds the bar's state itself.
class CommandBarSurface {
public:
    virtual const QString& query() const = 0;
    // A new query searches again (in send mode it looks people up).
    virtual void setQuery(const QString& text) = 0;
    virtual CommandBarMode mode() const = 0;
    virtual void setMode(CommandBarMode mode) = 0;

    // The rows on show; the selection stays on its row when asked and the row is still there,
    // else it moves to the first session.
    virtual void show(std::vector<CommandBarRow> rows, bool keepSelection) = 0;
    virtual const std::optional<QString>& selection() const = 0;
    virtual void setSelection(const std::optional<QString>& id) = 0;
    virtual std::optional<CommandBarRow> selected() const = 0;
    virtual bool canSendSelected() const = 0;
    // The rows quick search found last, and a quick search for the query now.
    virtual const std::vector<CommandBarRow>& quickRows() const = 0;
    virtual void search(bool keepSelection) = 0;
    // The running-session scan found this index key.
    virtual bool isRunning(const QString& key) const = 0;

    // Closes the preview, and it cannot open again until the selection moves.
    virtual void hidePreview() = 0;
    // A notice for a while; announce keeps it until the next one or its clearing.
    virtual void flash(const QString& text, std::chrono::milliseconds duration) = 0;
    virtual void announce(const QString& text) = 0;
    virtual void clearNotice() = 0;
    virtual const std::optional<OpeningChat>& opening() const = 0;
    virtual void setOpening(const std::optional<OpeningChat>& chat) = 0;

    // False only while pictures are taken: nothing is opened, sent or counted then.
    virtual bool acts() const = 0;
    // Counts an action of the person (never while pictures are taken).
    virtual void record(const QString& action, const TelemetryFields& fields = {}) = 0;
    virtual QDateTime now() const = 0;
    // The bar goes away (a session or link opens in its place).
    virtual void dismiss() = 0;
    // Asks Slack for the chats shared with the person again.
    virtual void refreshOffers(bool now) = 0;

protected:
    ~CommandBarSurface() = default;
};
