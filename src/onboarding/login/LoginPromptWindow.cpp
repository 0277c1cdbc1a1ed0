/*
 * Shows the login prompt as a frameless window in one of two kinds, a popover tied to the status
 * item or a note at the top of a screen. The static show functions create the window, record it in
 * a guarded pointer, place it and let it appear. The model's close callback, and for a popover the
 * loss of focus, lead to dismiss(), which hides the window and deletes it later. While a popover
 * is open, place() runs again when its height or the followed window's geometry changes.
 */
#include "onboarding/login/LoginPromptWindow.h"

#include "onboarding/login/LoginPrompt.h"
#include "resources/Fonts.h"
#include "ui/Colors.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Platforms that draw no window opacity (the tests' and the preview's offscreen one) show and
// hide the prompt at once.
bool fades() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The QPointer goes null by itself when the window is deleted, so the self-deleting window needs
// no code to clear it.
QPointer<LoginPromptWindow>& shownPopover() {
    static QPointer<LoginPromptWindow> window;
    return window;
}

QPointer<LoginPromptWindow>& shownNote() {
    static QPointer<LoginPromptWindow> window;
    return window;
}

} // namespace

LoginPromptWindow::LoginPromptWindow(Kind kind, std::unique_ptr<LoginPromptModel> model)
    : kind_(kind), model_(std::move(model)), fade_(this, "opacity") {
    Fonts::install(); // before the first view lays out a line
    setColor(Colors::menuBackground());
    setTitle(kind == Kind::popover ? QStringLiteral("Start Corvane at login")
                                   : QStringLiteral("Pelm Corvane note"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The popover is transient: once it has had the focus, losing it (a click elsewhere)
    // closes it.
    if (kind == Kind::popover)
        connect(this, &QWindow::activeChanged, this, [this] {
            // A new window may be inactive at first; without hadFocus_ that could close it before
            // the user has seen it.
            if (isActive())
                hadFocus_ = true;
            else if (hadFocus_)
                dismiss();
        });
    // The window takes the size of what it shows.
    setResizeMode(QQuickView::SizeViewToRootObject);
    // Must come before setSource, which creates the root object with these properties.
    setInitialProperties({{QStringLiteral("prompt"), QVariant::fromValue(model_.get())}});
    setSource(QUrl(
        QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/LoginPromptSurface.qml")));
    if (!rootObject())
        qWarning("login prompt: %s", qPrintable(errors().value(0).toString()));
    if (kind_ == Kind::popover)
        connect(this, &QWindow::heightChanged, this, &LoginPromptWindow::place);
    // The model holds this callback, so the guard keeps a late call from touching a deleted
    // window.
    QPointer<LoginPromptWindow> self(this);
    model_->close = [self] {
        if (self)
            self->dismiss();
    };
}

LoginPromptWindow::~LoginPromptWindow() {
    model_->close = [] {
    };
    // Unloads the QML while model_ still exists. Members are destroyed before the QQuickView base,
    // so the surface would otherwise outlive the model it reads.
    setSource(QUrl());
}

LoginPromptWindow* LoginPromptWindow::showPopover(std::unique_ptr<LoginPromptModel> model,
                                                  Item item) {
    // With no frame to hang from, nothing is shown, the passed model is destroyed and a popover
    // already open stays.
    if (!item.frame || !item.frame())
        return nullptr;
    if (LoginPromptWindow* old = shownPopover())
        old->dismiss();
    auto* window = new LoginPromptWindow(Kind::popover, std::move(model));
    window->item_ = std::move(item);
    // The old popover may still await deletion; the pointer now names the new one, so that
    // deletion doesn't clear it.
    shownPopover() = window;
    window->place();
    window->appear(150);
    // The item may still be settling into its place.
    window->placeSoon();
    if (QWindow* follow = window->item_.window) {
        for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                            &QWindow::heightChanged})
            connect(follow, signal, window, [window] {
                window->place();
                window->placeSoon();
            });
    }
    return window;
}

LoginPromptWindow* LoginPromptWindow::showNote(std::unique_ptr<LoginPromptModel> model,
                                               QScreen* screen, double barThickness) {
    if (!screen)
        return nullptr;
    // The next note replaces this one at once, without its fade.
    if (LoginPromptWindow* old = shownNote()) {
        // Makes a later dismiss() on the old note return at once.
        old->closing_ = true;
        old->hide();
        old->deleteLater();
    }
    auto* window = new LoginPromptWindow(Kind::note, std::move(model));
    shownNote() = window;
    window->setScreen(screen);
    window->setPosition(
        LoginPrompt::notePosition(screen->geometry(), window->size(), barThickness).toPoint());
    window->appear(200);
    return window;
}

LoginPromptWindow* LoginPromptWindow::popover() {
    return shownPopover();
}

// Still returns a note that is fading out, until it is deleted.
LoginPromptWindow* LoginPromptWindow::note() {
    return shownNote();
}

void LoginPromptWindow::appear(int milliseconds) {
    // Opacity drops to 0 before show(), so the window doesn't flash at full strength ahead of the
    // fade.
    if (fades())
        setOpacity(0);
    show();
    requestActivate();
    if (!fades())
        return;
    fade_.setDuration(milliseconds);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.start();
}

void LoginPromptWindow::place() {
    if (kind_ != Kind::popover || !item_.frame)
        return;
    const std::optional<QRect> frame = item_.frame();
    if (!frame)
        return;
    QScreen* screen = QGuiApplication::screenAt(frame->center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Centred under the item, kept on its screen; its top 6 points above the item's bottom.
    int x = frame->center().x() - width() / 2;
    if (screen) {
        const QRect area = screen->geometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the window is wider than the screen. For a popover 300 wide on a screen
        // from 0 to 1919, an item centred at 1900 gives 1750, held to 1615.
        x = std::clamp(x, area.left() + 4, std::max(area.left() + 4, area.right() - width() - 4));
    }
    const double top = LoginPrompt::popoverTop(QRectF(*frame), y()).value_or(y());
    setPosition(x, int(std::lround(top)));
}

void LoginPromptWindow::placeSoon() {
    QPointer<LoginPromptWindow> self(this);
    // Three tries, the first on the next turn of the event loop, catch an item that moves without
    // a signal.
    for (int delay : {0, 50, 200})
        QTimer::singleShot(delay, this, [self] {
            if (self)
                self->place();
        });
}

void LoginPromptWindow::dismiss() {
    if (closing_)
        return;
    // Set before hide(), because hiding can change the active state and call dismiss() again.
    closing_ = true;
    if (kind_ == Kind::popover || !fades()) {
        hide();
        deleteLater();
        return;
    }
    fade_.stop();
    fade_.setDuration(150);
    // Starts from the current opacity, so a note dismissed during its fade-in doesn't jump to full
    // strength first.
    fade_.setStartValue(opacity());
    fade_.setEndValue(0.0);
    connect(&fade_, &QPropertyAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    fade_.start();
}

bool LoginPromptWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close)
        closing_ = true;
    return QQuickView::event(event);
}
