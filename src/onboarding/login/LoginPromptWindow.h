#pragma once

#include "onboarding/login/LoginPromptModel.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickView>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QScreen;

// A surface of the start-at-login prompt: the popover hanging under the status item (closed when
// it loses the focus, kept under the item while it moves) or the note under the top of a screen
// (which stays until answered). One of each is shown at a time; each deletes itself once closed.
class LoginPromptWindow : public QQuickView {
    Q_OBJECT

public:
    enum class Kind { popover, note };

    // The status item as the popover hangs from it: its window's frame (global, y down) and the
    // window to follow, if it has one.
    struct Item {
        std::function<std::optional<QRect>()> frame;
        QPointer<QWindow> window;
    };

    static LoginPromptWindow* showPopover(std::unique_ptr<LoginPromptModel> model, Item item);
    // Under the top of `screen`, below the bar the desktop reserves there (or the strip).
    static LoginPromptWindow* showNote(std::unique_ptr<LoginPromptModel> model, QScreen* screen,
                                       double barThickness);
    // The ones shown now, if any.
    static LoginPromptWindow* popover();
    static LoginPromptWindow* note();

    ~LoginPromptWindow() override;

    Kind kind() const { return kind_; }
    LoginPromptModel& model() { return *model_; }
    QQuickItem* root() const { return rootObject(); }
    // Puts the popover back under its item; nothing for a note.
    void place();

protected:
    bool event(QEvent* event) override;

private:
    LoginPromptWindow(Kind kind, std::unique_ptr<LoginPromptModel> model);
    void appear(int milliseconds);
    void dismiss();
    void placeSoon();

    Kind kind_;
    std::unique_ptr<LoginPromptModel> model_;
    Item item_;
    QPropertyAnimation fade_;
    bool closing_ = false;
    bool hadFocus_ = false;
};
