/*
 * Runs the command bar's windows around one CommandBarModel: it shows, places, fades and hides the
 * panel, and keeps a separate line for a chat being opened. install() comes first, and show() and
 * open() call it if it has not run; it wires the model's callbacks, the hot key and the index
 * refreshing, and uninstall() stops that work again. Key presses reach eventFilter(), are decided
 * by CommandBarKeys from a snapshot of the model, and are carried out in handle(). Losing the
 * focus closes the bar unless a system prompt took it.
 */
#include "commandbar/CommandBarController.h"

#include "commandbar/CommandBarHotKey.h"
#include "commandbar/CommandBarLog.h"
#include "commandbar/CommandBarPlacement.h"
#include "commandbar/CommandBarView.h"
#include "commandbar/CommandBarViewModel.h"
#include "companion/SleepWatcher.h"
#include "deepsearch/AgentDeepSearch.h"
#include "index/SessionSummaries.h"
#include "index/SessionSyncScheduler.h"
#include "platform/ActiveWindow.h"
#include "platform/KeyboardLayout.h"
#include "platform/X11Focus.h"
#include "resources/Fonts.h"
#include "search/SearchShortcut.h"
#include "search/VistrelSessions.h"
#include "share/SlackShare.h"
#include "ui/CardShape.h"
#include "ui/Metrics.h"
#include "ui/WindowFade.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QThread>
#include <QVariantAnimation>

namespace {

constexpr std::chrono::milliseconds fadeIn{110};
// How long watchPrompt() waits between two looks at the active window.
constexpr std::chrono::milliseconds promptPoll{250};
constexpr int openingFadeIn = 110;
constexpr int openingFadeOut = 150;

// The screens as the placement reads them, the primary one first.
std::vector<CommandBarPlacement::Screen> screens() {
    std::vector<CommandBarPlacement::Screen> out;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        out.push_back({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            out.push_back({screen->geometry(), screen->availableGeometry()});
    return out;
}

} // namespace

CommandBarController& CommandBarController::shared() {
    // The hosted agent service's sessions open on their web pages.
    static const bool pages = [] {
        // A harness that VistrelSource does not know has no page, so the lookup gives nothing for
        // it.
        IndexedSession::setWebPages([](const QString& harness, const QString& id) {
            const auto source = VistrelSource::fromHarness(harness);
            return source ? source->sessionURL(id) : std::nullopt;
        });
        return true;
    }();
    (void)pages;
    // Held by pointer and not deleted here, so no static destructor takes windows down after the
    // application object has gone.
    static CommandBarController* controller =
        new CommandBarController(SessionIndex::shared(), AgentDeepSearch::isBundled(), {});
    return *controller;
}

// Each service the caller leaves unset gets the live implementation, so a caller can replace just
// the ones it needs. The model is built last because it takes the completed s.model.
CommandBarController::CommandBarController(SessionIndex& index, bool deepSearchAvailable,
                                           Services services)
    : index_(index), services_(std::move(services)) {
    Services& s = services_;
    if (!s.activeWindowClass)
        s.activeWindowClass = ActiveWindow::className;
    if (!s.sleepWatcher)
        s.sleepWatcher = SleepWatcher::logind();
    if (!s.resumeSummaries)
        s.resumeSummaries = SessionSummaries::resume;
    if (!s.stopSummaries)
        s.stopSummaries = SessionSummaries::stop;
    if (!s.forgetWholeLists)
        s.forgetWholeLists = [] {
            VistrelSessions::forgetWholeLists();
        };
    if (!s.scheduler)
        s.scheduler = &Scheduler::mainThread();
    // Must follow the default for s.scheduler above, so that the model and the controller run on
    // the same scheduler unless the caller chose otherwise.
    if (!s.model.scheduler)
        s.model.scheduler = s.scheduler;
    if (!s.model.refreshIndex)
        s.model.refreshIndex = [](SessionIndex& index) {
            index.refresh();
        };
    model_ = std::make_unique<CommandBarModel>(index, deepSearchAvailable, s.model);
}

CommandBarController::~CommandBarController() {
    if (syncScheduler_)
        syncScheduler_->stop();
    // The fade was built on *panel_, so it has to go before the window does.
    fade_.reset();
    delete panel_;
    delete openingLine_;
}

bool CommandBarController::visible() const {
    return panel_ && panel_->isVisible();
}

// Matches a part of the class name without regard to case, so "Gcr-Prompter" counts as a prompt.
// An empty class name is no prompt, and focusLost() then hides the bar.
bool CommandBarController::isSystemPrompt(const QString& windowClass) {
    static const QStringList prompts{QStringLiteral("polkit"), QStringLiteral("gcr-prompter"),
                                     QStringLiteral("pinentry"), QStringLiteral("askpass"),
                                     QStringLiteral("kwalletd")};
    const QString lower = windowClass.toLower();
    return !lower.isEmpty() && std::any_of(prompts.begin(), prompts.end(),
                                           [&](const QString& p) { return lower.contains(p); });
}

// ---- Installing ----

void CommandBarController::install(bool hotKey) {
    // Whatever registers a shortcut later (one recorded after it was cleared) toggles this bar.
    QPointer<CommandBarController> self(this);
    // The callback holds a guarded pointer, so a press that comes after the controller is
    // destroyed does nothing.
    CommandBarHotKey::setPressed([self] {
        if (self)
            self->toggle();
    });
    // Without hotKey, or with no shortcut stored, nothing is registered here, but the callback
    // above is already in place for a later one.
    if (hotKey)
        if (const auto shortcut = SearchShortcut::stored())
            CommandBarHotKey::registerShortcut(*shortcut);
    // This and the reopening run on every install, not just the first, since uninstall() stops the
    // summaries and either erases the index or stops its refreshing.
    services_.resumeSummaries();
    index_.reopen();
    // The panel and the model's callbacks survive uninstall(), so they are set up once only. A
    // second panel would leave the first one without an owner.
    if (!installed_) {
        installed_ = true;
        buildPanel();
        model_->close = [self] {
            if (self)
                self->hide();
        };
        model_->openingChanged = [self](const std::optional<CommandBarModel::OpeningChat>& chat) {
            if (self)
                self->showOpening(chat);
        };
    }
    // One refresh at once, so the index does not wait for the scheduler's first turn.
    services_.model.refreshIndex(index_);
    startSyncScheduler();
}

// The scheduler and its sleep callbacks are made on the first call; later calls, after an
// uninstall(), only start it again.
void CommandBarController::startSyncScheduler() {
    if (!syncScheduler_) {
        QPointer<CommandBarController> self(this);
        syncScheduler_ = std::make_unique<SessionSyncScheduler>(
            [self] {
                if (self)
                    self->services_.model.refreshIndex(self->index_);
            },
            [self] {
                if (self)
                    self->model_->refreshVistrel(true);
            },
            SessionSyncScheduler::Settings{}, *services_.scheduler);
        // The plain pointer stays valid across reinstalls, because uninstall() stops the scheduler
        // without replacing it.
        SessionSyncScheduler* scheduler = syncScheduler_.get();
        services_.sleepWatcher->start([scheduler] { scheduler->willSleep(); },
                                      [scheduler] { scheduler->didWake(); });
    }
    syncScheduler_->start();
}

// Hides first, so the model hears that the bar closed while everything still runs, and erases or
// stops the index last, once the scheduler, the summaries and the deep search have been told to
// stop. installed_ stays true because the panel is kept; show() therefore does not start this work
// again, and that takes another install().
void CommandBarController::uninstall(bool erasingIndex) {
    hide();
    model_->deep()->leave();
    CommandBarHotKey::unregister();
    if (syncScheduler_)
        syncScheduler_->stop();
    model_->cancelPendingSummaries();
    model_->stopVistrelSync();
    services_.stopSummaries();
    model_->deep()->engine().shutDown();
    if (erasingIndex) {
        index_.erase();
        services_.forgetWholeLists();
    } else {
        index_.stopRefreshing();
    }
}

void CommandBarController::shutDown() {
    // Everything is told to stop before any waiting begins, so the pieces wind down side by side;
    // the index is not erased.
    uninstall(false);
    // What still runs is waited for together, at most for quitWait: a refresh, a listing or a
    // search stuck in a read is left running rather than holding the quit.
    const auto until = std::chrono::steady_clock::now() + quitWait;
    // The limit is a point in time, not a length: if this wait takes 300 ms, those after it have
    // 300 ms less.
    index_.waitForRefresh(until);
    SessionSyncScheduler::waitForListing(until);
    // A scan's or a search's result is published on this thread, and counts until then.
    const QDeadlineTimer deadline(until);
    // Events have to be processed while waiting. A plain block on this thread would hold back the
    // very results that make the model idle.
    while (!model_->idle() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is queued, so this short sleep keeps the
        // loop from using a whole core.
        QThread::msleep(1);
    }
    // The last search may have started reads for the next key. One still stuck would hold this
    // wait behind the same read.
    if (model_->idle())
        index_.waitForReads();
}

void CommandBarController::buildPanel() {
    Fonts::install(); // before the first view lays out a line
    view_ = new CommandBarViewModel(*model_, this);
    // The send hint follows the keyboard layout while the bar is open.
    QPointer<CommandBarModel> model(model_.get());
    // The guarded model pointer makes a layout change after the model is gone do nothing.
    KeyboardLayout::onChange([model] {
        if (model)
            model->refreshSendHintKey();
    });
    panel_ = new QQuickView();
    panel_->setTitle(QStringLiteral("Corvane Search"));
    panel_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The alpha channel has to be requested before the native window is created; without it the
    // transparent background would have nothing to show through.
    QSurfaceFormat format = panel_->format();
    format.setAlphaBufferSize(8);
    panel_->setFormat(format);
    panel_->setColor(Qt::transparent);
    panel_->setResizeMode(QQuickView::SizeRootObjectToView);
    panel_->resize(int(Metrics::commandBarWindowWidth()), int(Metrics::commandBarWindowHeight()));
    // Has to come before setSource(), which creates the root object and reads these values.
    panel_->setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(view_)}});
    panel_->setSource(
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/CommandBar/CommandBarView.qml")));
    // The root is null when the QML could not be loaded; the panel then simply gets no card shape.
    if (QQuickItem* card = panel_->rootObject() ? panel_->rootObject()->findChild<QQuickItem*>(
                                                      QStringLiteral("card"))
                                                : nullptr)
        new CardShape(*panel_, *card, Metrics::commandBarRadius());
    // A deactivation while the X server gives or has given the shown bar the focus is its last
    // closing's, which Qt can report late.
    focus_ = std::make_unique<X11Focus>(*panel_);
    connect(focus_.get(), &X11Focus::arrived, this, [this] { awaitingFocus_ = false; });
    // Only a bar that is still visible can lose the focus: hide() deactivates the panel too, and
    // that must not be taken for a focus loss.
    connect(panel_, &QWindow::activeChanged, this, [this] {
        if (panel_ && !panel_->isActive() && panel_->isVisible() && !awaitingFocus_ &&
            !focus_->holds())
            focusLost();
    });
    fade_ = std::make_unique<WindowFade>(*panel_);
}

// ---- Showing and hiding ----

void CommandBarController::place() {
    // When the placement gives no frame, the panel keeps its last position and size.
    if (const auto frame = CommandBarPlacement::frame(screens(), QCursor::pos())) {
        view_->setCardFrame(frame->card, frame->cardRoom);
        panel_->setGeometry(frame->window);
    }
}

// Can also be called while the bar is up, which opens the model and places the bar afresh. The
// model is opened before the window appears, so the first picture already has its new state.
void CommandBarController::show() {
    if (!installed_)
        install(true);
    if (!panel_)
        return;
    model_->open();
    place();
    fade_->stop();
    // Set before the window is shown; otherwise the bar would flash at its old opacity before
    // fading in. A bar that stays open skips the fade.
    fade_->set(staysOpen ? 1.0 : 0.0);
    // Only a fresh showing waits for the focus. A bar already up may hold it, and then no arrival
    // would come to clear the flag, leaving later focus losses ignored.
    if (!panel_->isVisible())
        awaitingFocus_ = focus_->watching();
    panel_->show();
    panel_->raise();
    panel_->requestActivate();
    if (!staysOpen)
        fade_->to(1.0, int(fadeIn.count()));
    // The flag pairs each installed filter with one removal in hide(), however often show() runs
    // in between.
    if (!monitoring_) {
        panel_->installEventFilter(this);
        monitoring_ = true;
    }
}

// Does nothing for a bar that is not visible, so the model's closed() runs once for each showing
// even when several paths ask to hide.
void CommandBarController::hide() {
    if (!visible())
        return;
    if (monitoring_) {
        panel_->removeEventFilter(this);
        monitoring_ = false;
    }
    fade_->stop();
    panel_->hide();
    model_->closed();
}

void CommandBarController::toggle() {
    if (visible())
        hide();
    else
        show();
}

// The link is checked before anything else, so one that carries no offer neither installs nor
// hides the bar.
void CommandBarController::open(const QUrl& link) {
    const auto offer = SlackShare::offer(link, model_->now());
    if (!offer)
        return;
    if (!installed_)
        install(true);
    // An open bar is closed first, so its closed() has run before the model starts receiving.
    hide();
    model_->receiving()->receive(*offer, true);
}

void CommandBarController::focusLost() {
    // The shortcut's key grab takes the focus as it is pressed; that press closes the bar, and
    // closing it here first would have the press open it again.
    if (staysOpen || CommandBarHotKey::pressPending())
        return;
    // A password prompt is often part of what the person is doing with the bar, so it alone keeps
    // the bar up; any other window closes it.
    if (!isSystemPrompt(services_.activeWindowClass())) {
        hide();
        return;
    }
    watchPrompt();
}

// While a prompt holds the focus the bar stays up; once another window is active, the bar takes
// the focus back if it is still shown.
void CommandBarController::watchPrompt() {
    // One pending look is enough; repeated focus losses would otherwise each start a chain of
    // their own.
    if (promptWatch_)
        return;
    promptWatch_ = true;
    QPointer<CommandBarController> self(this);
    // With a prompt up for 600 ms, the looks at 250 and 500 ms find it and the one at 750 ms asks
    // for the focus.
    services_.scheduler->after(promptPoll, [self] {
        if (!self)
            return;
        // Cleared before the call below, which would otherwise return at its guard and end the
        // watch.
        self->promptWatch_ = false;
        if (self->isSystemPrompt(self->services_.activeWindowClass())) {
            self->watchPrompt();
            return;
        }
        // The bar may have been closed while the prompt was up, and must not be activated then.
        if (self->visible())
            self->panel_->requestActivate();
    });
}

// ---- The opening line ----

void CommandBarController::showOpening(const std::optional<CommandBarModel::OpeningChat>& chat) {
    // No chat means the line should go. It fades from the opacity it has now, so an interrupted
    // fade-in does not jump. The line and its animation are created together, so checking the line
    // covers both.
    if (!chat) {
        if (!openingLine_)
            return;
        openingFade_->stop();
        openingFade_->setStartValue(openingLine_->opacity());
        openingFade_->setEndValue(0.0);
        openingFade_->setDuration(openingFadeOut);
        openingFade_->start();
        return;
    }
    if (!openingLine_) {
        Fonts::install();
        openingLine_ = new QQuickView();
        openingLine_->setTitle(QStringLiteral("Corvane Opening"));
        // The line is only there to be read: it lets clicks through to what lies beneath and does
        // not take the focus.
        openingLine_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        QSurfaceFormat format = openingLine_->format();
        format.setAlphaBufferSize(8);
        openingLine_->setFormat(format);
        openingLine_->setColor(Qt::transparent);
        // The reverse of the panel: here the text sets the root's size and the window follows it.
        openingLine_->setResizeMode(QQuickView::SizeViewToRootObject);
        openingFade_ = new QVariantAnimation(this);
        connect(openingFade_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { openingLine_->setOpacity(v.toReal()); });
        // A chat that began opening during the fade keeps the line up.
        connect(openingFade_, &QVariantAnimation::finished, this, [this] {
            // Both tests are needed. A finished fade-in ends at 1 and must leave the line up, and
            // a new chat may have arrived as the fade-out ended.
            if (openingFade_->endValue().toReal() == 0.0 && !model_->opening())
                openingLine_->hide();
        });
    }
    const QVariantMap properties{{QStringLiteral("harness"), chat->harness},
                                 {QStringLiteral("text"), CommandBarView::openingLine(*chat)},
                                 {QStringLiteral("failed"), chat->failure.has_value()}};
    // Once the QML is loaded, later chats only change its properties. Loading it once also keeps
    // the width connection and the card shape from being added again.
    if (QQuickItem* root = openingLine_->rootObject()) {
        for (auto it = properties.begin(); it != properties.end(); ++it)
            root->setProperty(it.key().toUtf8().constData(), it.value());
    } else {
        openingLine_->setInitialProperties(properties);
        openingLine_->setSource(QUrl(
            QStringLiteral("qrc:/qt-project.org/imports/Corvane/CommandBar/OpeningChatLine.qml")));
        // A new text takes its width at the next polish, not when it is set: the line is placed
        // again each time its width follows.
        if (QQuickItem* root = openingLine_->rootObject()) {
            connect(root, &QQuickItem::widthChanged, this, &CommandBarController::placeOpening);
            if (auto* card = root->findChild<QQuickItem*>(QStringLiteral("openingCard")))
                new CardShape(*openingLine_, *card, 14);
        }
    }
    // Remembered, so that when the width changes later the line is placed from the same anchor
    // even if the pointer has moved to another screen.
    openingAnchor_ = CommandBarPlacement::anchor(screens(), QCursor::pos());
    placeOpening();
    // A line caught halfway through fading out goes on from there: at 0.5 it rises from 0.5 to 1
    // instead of starting again at 0.
    const bool shown = openingLine_->isVisible();
    openingFade_->stop();
    openingFade_->setStartValue(shown ? openingLine_->opacity() : 0.0);
    openingFade_->setEndValue(1.0);
    openingFade_->setDuration(openingFadeIn);
    if (!shown) {
        // Made transparent before it is shown, so it does not appear at full strength for a
        // moment.
        openingLine_->setOpacity(0);
        openingLine_->show();
    }
    openingFade_->start();
}

void CommandBarController::placeOpening() {
    QQuickItem* root = openingLine_ ? openingLine_->rootObject() : nullptr;
    // The width can change while the QML is still loading for the first chat, before an anchor is
    // set; showOpening() places the line itself once it has one.
    if (!root || !openingAnchor_)
        return;
    // The size the view takes from its root.
    const QSize size(int(root->width()), int(root->height()));
    openingLine_->setPosition(CommandBarPlacement::openingOrigin(*openingAnchor_, size));
}

// ---- Pictures ----

std::optional<QImage> CommandBarController::picture(QWindow* backdrop) {
    if (!panel_ || !backdrop || !backdrop->isVisible())
        return std::nullopt;
    auto* behind = qobject_cast<QQuickWindow*>(backdrop);
    // Only a Qt Quick window can be grabbed this way; any other backdrop leaves a null image and
    // ends in the warning below.
    const QImage back = behind ? behind->grabWindow() : QImage();
    const QImage bar = panel_->grabWindow();
    if (back.isNull() || bar.isNull()) {
        qCWarning(commandBarLog) << "Command bar: could not capture the windows";
        return std::nullopt;
    }
    const QRect frame = panel_->geometry();
    // The picture takes the backdrop's pixel ratio. A frame of 800 by 760 at ratio 2 makes 1600 by
    // 1520 pixels, and with the ratio set on the image the painter still works in window units.
    const double scale = back.devicePixelRatio();
    QImage out(frame.size() * scale, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    out.fill(Qt::black);
    QPainter painter(&out);
    // Shifts the backdrop into the panel's coordinates: a backdrop at x 100 behind a panel at x
    // 300 is drawn at -200. Whatever it does not cover stays black.
    painter.drawImage(QPointF(backdrop->x() - frame.x(), backdrop->y() - frame.y()), back);
    painter.drawImage(QPointF(0, 0), bar);
    // The painter must let go of the image before it is returned.
    painter.end();
    return out;
}

void CommandBarController::snapshot(const QString& path, QWindow* backdrop) {
    if (const auto image = picture(backdrop))
        image->save(path, "PNG");
}

// ---- Keys ----

bool CommandBarController::eventFilter(QObject* watched, QEvent* event) {
    // The result of handle() decides who gets the key: true ends the event here, false lets it go
    // on to the text field as typing.
    if (watched == panel_ && event->type() == QEvent::KeyPress)
        return handle(CommandBarKeys::fromEvent(*static_cast<QKeyEvent*>(event)));
    return QObject::eventFilter(watched, event);
}

// Copies what the decision needs into plain values, so CommandBarKeys::decide() works without the
// model. The phase is filled in only while sending, and otherwise keeps its default.
CommandBarKeys::State CommandBarController::keyState() const {
    const CommandBarModel& m = *model_;
    CommandBarKeys::State s;
    s.inSend = m.sendMode()->draft().has_value();
    if (s.inSend)
        s.phase = m.sendMode()->draft()->phase.kind;
    s.deep = m.mode() == CommandBarModel::Mode::Deep;
    s.quick = m.mode() == CommandBarModel::Mode::Quick;
    s.previewShown = m.preview().has_value();
    s.deepWorking = m.deep()->working();
    s.canSend = m.canSend();
    s.queryEmpty = m.query().isEmpty();
    s.hasSelection = m.selected().has_value();
    s.canSendSelected = m.canSendSelected();
    return s;
}

// Returns whether the key was used up, for eventFilter() and press() alike. The state is read
// once, before the action runs, so an action that changes the mode does not affect its own
// decision.
bool CommandBarController::handle(const CommandBarKeys::Key& key) {
    using A = CommandBarKeys::Action;
    const CommandBarKeys::Decision decision = CommandBarKeys::decide(key, keyState());
    CommandBarModel& m = *model_;
    switch (decision.action) {
    case A::pass:
        return false;
    case A::swallow:
        return true;
    case A::moveUp:
        m.move(-1);
        return true;
    case A::moveDown:
        m.move(1);
        return true;
    case A::enterDeep:
        m.deep()->enter();
        return true;
    // The model answers for itself here: when it returns false, the key goes on to the field.
    case A::togglePreview:
        return m.togglePreview();
    case A::openFolder:
        m.openFolder();
        return true;
    case A::fork:
        // Fork and resume differ only in the second argument; resumeAt below passes a position
        // instead of nullopt.
        m.resume(std::nullopt, true);
        return true;
    case A::resume:
        m.resume(std::nullopt, false);
        return true;
    case A::ask:
        m.deep()->ask();
        return true;
    case A::closePreview:
        m.closePreview();
        return true;
    case A::stopDeep:
        m.deep()->stop();
        return true;
    case A::clearQuery:
        m.setQuery(QString());
        return true;
    case A::leaveDeep:
        m.deep()->leave();
        return true;
    case A::hide:
        hide();
        return true;
    case A::resumeAt:
        m.resume(qsizetype(decision.position));
        return true;
    case A::enterSend:
        m.sendMode()->enter();
        return true;
    case A::movePersonUp:
        m.sendMode()->movePerson(-1);
        return true;
    case A::movePersonDown:
        m.sendMode()->movePerson(1);
        return true;
    case A::choose:
        m.sendMode()->choose();
        return true;
    case A::deliver:
        m.sendMode()->deliver();
        return true;
    case A::openInSlack:
        m.sendMode()->openInSlack();
        return true;
    case A::leaveSend:
        m.sendMode()->leave();
        return true;
    case A::changePerson:
        m.sendMode()->changePerson();
        return true;
    case A::edit:
        // Consumed only if the focused field could carry out the edit.
        return runEdit(decision.edit);
    }
    // The switch has no default, so a compiler that checks enum switches can point out an action
    // added without a case.
    return false;
}

bool CommandBarController::runEdit(CommandBarKeys::Edit edit) {
    QQuickItem* field = panel_ ? panel_->activeFocusItem() : nullptr;
    if (!field)
        return false;
    // Indexed by the value of the edit, so the names must stay in the order of the
    // CommandBarKeys::Edit enumerators.
    static const char* const methods[] = {"selectAll", "copy", "cut", "paste", "undo", "redo"};
    // False when the focused item has no such method, which lets the key pass on.
    return QMetaObject::invokeMethod(field, methods[int(edit)]);
}

// Enters text as an input method would, so the focused field inserts it at its cursor. Without
// such a field the text replaces the whole query.
void CommandBarController::type(const QString& text) {
    QQuickItem* field = panel_ ? panel_->activeFocusItem() : nullptr;
    if (field && field->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) {
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QCoreApplication::sendEvent(field, &typing);
        return;
    }
    model_->setQuery(text);
}

// Runs a described key straight through handle(), past the event filter, so the panel must exist
// but need not be visible. A description that gives no key returns false, as does a key the bar
// does not use.
bool CommandBarController::press(const QString& description) {
    if (!panel_)
        return false;
    const auto key = CommandBarKeys::fromDescription(description);
    return key && handle(*key);
}
