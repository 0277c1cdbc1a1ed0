/*
 * Draws QML views in a state set by a fixture and returns a picture with a dump of measured
 * values. Three ways in share the same course: control shows one view in a bare window, panel
 * shows the menu panel with its open child panels, and editor shows the workload editor. Each
 * builds its models, loads the view, lets time pass in advance(), and only then grabs the image
 * and reads the dump. A view that fails to load returns early with an error text. The fixture,
 * clock, engine and animation stepper belong to the session and are shared by its renders.
 */
#include "RenderSession.h"

#include "AgentFixture.h"
#include "EditorFixture.h"
#include "HistoryFixture.h"
#include "JsonValue.h"
#include "charts/ChartValues.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/RefreshReads.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "ui/Colors.h"
#include "ui/PopoverWindow.h"
#include "usage/SnapshotLine.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

namespace {

// Turns the fixture's "time", in seconds since the start of 2001, into a UTC moment; the default
// 0.7 gives 2001-01-01 00:00:00.700.
QDateTime moment(const QVariantMap& fixture) {
    // 978307200 s separate 1970 from 2001; the default shows the shimmer at its brightest.
    const double seconds = fixture.value(QStringLiteral("time"), 0.7).toDouble();
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + 978307200.0) * 1000), Qt::UTC);
}

// A window's picture with its transparency: grabbed on black and on white (each a full
// repaint), the difference tells every pixel's opacity.
QImage grabWithAlpha(QQuickWindow& window) {
    const QColor color = window.color();
    window.setColor(Qt::black);
    const QImage onBlack = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    window.setColor(Qt::white);
    const QImage onWhite = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    // The window gets its own color back, so the two grabs leave no mark on later frames.
    window.setColor(color);
    QImage out(onBlack.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(onBlack.devicePixelRatio());
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* b = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        const QRgb* w = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // An opaque pixel looks the same on both grounds (difference 0, alpha 255), and an
            // empty one differs by 255 (alpha 0). Green 64 on black and 191 on white differ by
            // 127, which gives alpha 128. One channel is enough, as the ground shows through all
            // three equally.
            const int alpha = 255 - std::clamp(qGreen(w[x]) - qGreen(b[x]), 0, 255);
            auto channel = [&](int c) {
                // On black a channel is already scaled by the opacity, so it is divided out again
                // for the unpremultiplied format: 64 * 255 / 128 gives 127. Alpha 0 is caught
                // before the division, and min takes up rounding.
                return alpha ? std::min(255, c * 255 / alpha) : 0;
            };
            o[x] = qRgba(channel(qRed(b[x])), channel(qGreen(b[x])), channel(qBlue(b[x])), alpha);
        }
    }
    return out;
}

// "today", "week", "month", "lastMonth", "recent:14", "months:3" or "custom:2025-06-01:2025-06-09".
std::optional<HistoryRange> rangeNamed(const QString& name) {
    const QStringList parts = name.split(QLatin1Char(':'));
    if (name == QLatin1String("today"))
        return HistoryRange::today();
    if (name == QLatin1String("week"))
        return HistoryRange::week();
    if (name == QLatin1String("month"))
        return HistoryRange::month();
    if (name == QLatin1String("lastMonth"))
        return HistoryRange::lastMonth();
    if (parts.size() == 2 && parts[0] == QLatin1String("recent") && parts[1].toInt() > 0)
        return HistoryRange::recent(parts[1].toInt());
    if (parts.size() == 2 && parts[0] == QLatin1String("months") && parts[1].toInt() > 0)
        return HistoryRange::recentMonths(parts[1].toInt());
    // Both days must parse; their order is not checked here.
    if (parts.size() == 3 && parts[0] == QLatin1String("custom") && DayKey::read(parts[1]) &&
        DayKey::read(parts[2]))
        return HistoryRange::customKeys(parts[1], parts[2]);
    return std::nullopt;
}

// The fixture's "keys", pressed in the window in order: each {"code": the X key code, "key":
// its Qt name ("K", "Shift"), "modifiers": held before it, of "shift", "control", "alt", "meta"}.
void press(QWindow& window, const QVariantList& keys) {
    for (const QVariant& entry : keys) {
        const QVariantMap k = entry.toMap();
        Qt::KeyboardModifiers held;
        for (const QVariant& name : k.value(QStringLiteral("modifiers")).toList()) {
            const QString n = name.toString();
            // Modifiers add up, so "control" with "shift" holds both; an unknown name adds
            // nothing.
            held |= n == QLatin1String("shift")     ? Qt::ShiftModifier
                    : n == QLatin1String("control") ? Qt::ControlModifier
                    : n == QLatin1String("alt")     ? Qt::AltModifier
                    : n == QLatin1String("meta")    ? Qt::MetaModifier
                                                    : Qt::NoModifier;
        }
        const QKeySequence sequence(k.value(QStringLiteral("key")).toString());
        // Only the key itself is taken from the sequence; its modifiers come from the list above.
        // An unreadable or missing name gives key 0, and the event then carries just its code.
        const int key = sequence.isEmpty() ? 0 : sequence[0].key();
        // The fixture's code goes in as the native scan code; the native virtual key and native
        // modifiers stay 0.
        QKeyEvent event(QEvent::KeyPress, key, held, k.value(QStringLiteral("code")).toUInt(), 0,
                        0);
        // sendEvent returns after the key has been handled, so each press sees the effects of the
        // one before. No release events are sent.
        QCoreApplication::sendEvent(&window, &event);
    }
}

} // namespace

// The clock is set from the member fixture_, not from the parameter, which has been moved from by
// then. This needs fixture_ to be declared before clock_, and clock_ before environment_, which
// takes its address.
RenderSession::RenderSession(QVariantMap fixture)
    : fixture_(std::move(fixture)), clock_(moment(fixture_)),
      environment_({nullptr, &clock_, {}, {}, {}}) {}

RenderSession::~RenderSession() = default;

// Real time passes for the delayed calls; Qt's animations are stepped to match it.
void RenderSession::advance(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    qint64 done = 0;
    // Runs at least once, so even 0 ms handles the waiting events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Capped so that the steps add up to exactly the time asked for: with 16 ms and readings
        // of 5, 11 and 17 the steps are 5, 6 and 5.
        const qint64 now = std::min<qint64>(timer.elapsed(), milliseconds);
        animations_.step(int(now - done));
        done = now;
    } while (done < milliseconds);
    // Handles what the last animation step has queued, before the caller grabs the window.
    QCoreApplication::processEvents();
}

RenderSession::Output RenderSession::control(const QString& file, int advanceMilliseconds,
                                             bool model) {
    Output out;
    // Declared ahead of the view and its window, so that both are destroyed after them and
    // bindings never outlive the objects they read.
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> adapter;
    QVariantMap properties{{QStringLiteral("fixture"), fixture_}};
    // A chart view gets its model built from the fixture's "history".
    QString error;
    if (auto history = HistoryFixture::read(fixture_, &error))
        properties.insert(QStringLiteral("history"), QVariant::fromValue(*history));
    else if (!error.isEmpty()) {
        out.error = error;
        return out;
    }
    // ... and its range from "range" (today, week or month).
    if (fixture_.contains(QStringLiteral("range"))) {
        const QString name = fixture_.value(QStringLiteral("range")).toString();
        // Unlike rangeNamed, this takes any other name as the week.
        const HistoryRange range = name == QLatin1String("today")   ? HistoryRange::today()
                                   : name == QLatin1String("month") ? HistoryRange::month()
                                                                    : HistoryRange::week();
        properties.insert(QStringLiteral("range"), QVariant::fromValue(range));
    }
    if (model) {
        companion = previewModel();
        adapter = std::make_unique<MenuPanelModel>(*companion);
        properties.insert(QStringLiteral("panel"), QVariant::fromValue(adapter.get()));
        properties.insert(QStringLiteral("companion"),
                          QVariant::fromValue(static_cast<QObject*>(companion.get())));
    }
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/render/views/") + file));
    if (component.isError()) {
        out.error = component.errorString();
        return out;
    }
    // The properties are set during creation, so bindings see them from their first evaluation.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    // Null when creation failed, and also when the view's root is not a visual item.
    if (!item) {
        out.error = component.errorString();
        return out;
    }
    QQuickWindow window;
    window.setColor(Colors::menuBackground());
    item->setParentItem(window.contentItem());
    // The view gets its implicit size and the window the next whole pixel, at least 1 by 1: a
    // width of 120.3 gives a window 121 wide.
    const auto fit = [&] {
        item->setSize(QSizeF(item->implicitWidth(), item->implicitHeight()));
        window.resize(std::max(1, int(std::ceil(item->width()))),
                      std::max(1, int(std::ceil(item->height()))));
    };
    fit();
    window.show();
    const QVariantList keys = fixture_.value(QStringLiteral("keys")).toList();
    // Keys go to the focused window, after the view has had its time to start.
    if (!keys.isEmpty())
        window.requestActivate();
    advance(advanceMilliseconds);
    press(window, keys);
    // Fitted again because the elapsed time and the keys may have changed the implicit size; one
    // more frame's time lets the new layout settle before the grab.
    fit();
    advance(16);
    out.image = window.grabWindow();
    out.dump = item->property("dump");
    return out;
}

// Builds the companion on the sample snapshot, overridden by the fixture's "companion" map. The
// order counts: the snapshot is completed before the companion is created from it, then come the
// range, the snapshot lines, the extension mode and the agent state, each applied to the finished
// object.
std::unique_ptr<Companion> RenderSession::previewModel() {
    const QVariantMap model = fixture_.value(QStringLiteral("companion")).toMap();
    // With a "time" the model lives at that moment too; else at the real one.
    CompanionServices services;
    // The services hold the address of the session's own clock, so the companion must not outlive
    // the session.
    if (fixture_.contains(QStringLiteral("time")))
        services.clock = &clock_;
    // Read now, since the services are moved into the companion further down.
    PreviewFixture::Snapshot snapshot = PreviewFixture::load(services.clock->now());
    // Writes a fixture value back to JSON text, so that it goes through the decoder for the CLI's
    // replies and must have their format.
    const auto reply = [&](const QString& key) {
        return QByteArray::fromStdString(
            JsonValue::fromVariant(model.value(key)).write({true, false, false}));
    };
    // Replies in the CLI's own formats in place of the sample's: today's usage, AI spend (its
    // "spend_limit" is the account's limit), and usage of ranges ending today by day count.
    if (model.contains(QStringLiteral("usage")))
        snapshot.usage = CLIGateway::decodeReply<Usage>(reply(QStringLiteral("usage")));
    if (model.contains(QStringLiteral("aiSpend")))
        snapshot.aiSpend = CLIGateway::decodeReply<AISpend>(reply(QStringLiteral("aiSpend")));
    const QVariantMap ranges = model.value(QStringLiteral("rangeUsage")).toMap();
    // JSON keys are text, so the day count is read from it: "7" replaces the entry for 7 days, and
    // entries of the sample that are not named stay.
    for (auto it = ranges.begin(); it != ranges.end(); ++it)
        snapshot.rangeUsage[it.key().toLongLong()] =
            CLIGateway::decodeReply<Usage>(QByteArray::fromStdString(
                JsonValue::fromVariant(it.value()).write({true, false, false})));
    auto companion =
        std::make_unique<Companion>(Companion::PreviewTag{}, snapshot, std::move(services));
    // A missing or unknown range leaves the preview's own selection.
    if (auto range = rangeNamed(model.value(QStringLiteral("range")).toString()))
        companion->selection().setHistoryRange(*range);
    // The CLI's own snapshot lines, applied over the sample account section by section.
    for (const QVariant& line : model.value(QStringLiteral("lines")).toList()) {
        const std::string text = JsonValue::fromVariant(line).write({true, false, false});
        // Lines are applied in the fixture's order; one that does not parse is skipped without an
        // error.
        if (auto parsed = SnapshotLine::parse(QByteArray::fromStdString(text)))
            companion->refreshReads().apply(*parsed, false);
    }
    if (model.contains(QStringLiteral("extensionMode")))
        companion->panel().setExtensionMode(
            model.value(QStringLiteral("extensionMode")).toString());
    AgentFixture::apply(*companion, model, clock_.now());
    return companion;
}

RenderSession::Output RenderSession::panel(const QString& root, int advanceMilliseconds,
                                           const QColor& background) {
    Output out;
    std::unique_ptr<Companion> companion = previewModel();
    MenuPanelModel model(*companion);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The strip's place by default: the top right of the screen.
    QRect item(screen.right() - 99, screen.top(), 100, 24);
    const QVariantList anchor = fixture_.value(QStringLiteral("anchor")).toList();
    // Taken only with exactly four numbers: x, y, width and height. Any other length keeps the
    // default place.
    if (anchor.size() == 4)
        item = QRect(anchor[0].toInt(), anchor[1].toInt(), anchor[2].toInt(), anchor[3].toInt());
    const bool fromBottom = fixture_.value(QStringLiteral("fromBottom")).toBool();
    const QUrl url =
        root.isEmpty()
            ? QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml"))
            : QUrl(QStringLiteral("qrc:/render/views/") + root);
    // The host is declared after the model and the companion, so it is destroyed first. The anchor
    // callback copies the rectangle and the flag, so it does not depend on these locals when
    // called.
    MenuPanelHost host(
        engine_,
        {{QStringLiteral("panel"), QVariant::fromValue(&model)},
         {QStringLiteral("fixture"), fixture_}},
        {},
        [=] {
            return StatusAnchor{item, item, fromBottom};
        },
        url);
    if (!host.root()) {
        out.error = QStringLiteral("the panel's views did not load");
        return out;
    }
    host.show(true);
    advance(advanceMilliseconds);

    // The panel and its open child panels, each at its place on the screen.
    std::vector<QQuickWindow*> windows{&host.window()};
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* popover = dynamic_cast<PopoverWindow*>(w); popover && popover->isVisible())
            windows.push_back(popover);
    // Starts as a null rectangle, which a union ignores, so the result is just the windows' common
    // bounds.
    QRect bounds;
    for (QQuickWindow* w : windows)
        bounds |= w->geometry();
    // Leaves a 12 pixel margin of background around the windows.
    bounds.adjust(-12, -12, 12, 12);
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    for (QQuickWindow* w : windows)
        painter.drawImage(w->geometry().topLeft() - bounds.topLeft(), grabWithAlpha(*w));
    // Painting must be over before the image is handed on.
    painter.end();
    out.image = image;

    QVariantMap dump;
    const MenuSizing& sizing = host.sizing();
    dump.insert(QStringLiteral("maxHeight"), sizing.maxHeight());
    dump.insert(QStringLiteral("surfaceHeight"), sizing.surfaceHeight());
    dump.insert(QStringLiteral("caretX"), sizing.caretX());
    dump.insert(QStringLiteral("upward"), sizing.upward());
    dump.insert(QStringLiteral("window"), QRectF(host.window().geometry()));
    dump.insert(QStringLiteral("overflowing"), host.window().overflowing());
    dump.insert(QStringLiteral("extensionMode"), model.extensionMode());
    QVariantList children;
    for (std::size_t i = 1; i < windows.size(); ++i)
        children.append(QRectF(windows[i]->geometry()));
    dump.insert(QStringLiteral("childPanels"), children);
    const QVariant rootDump = host.root()->property("dump");
    // A root without a "dump" property gives an invalid value, and the "view" entry is then left
    // out.
    if (rootDump.isValid())
        dump.insert(QStringLiteral("view"), rootDump);
    out.dump = dump;
    return out;
}

RenderSession::Output RenderSession::editor(int advanceMilliseconds) {
    Output out;
    // Held here, ahead of the controller that works on it, so that it is destroyed last.
    std::unique_ptr<Companion> companion = previewModel();
    auto controller =
        EditorFixture::open(*companion, fixture_.value(QStringLiteral("editor")).toMap());
    WorkloadWindow& window = controller->window();
    // Checked before showing; all the view's errors are returned, one to a line.
    if (window.status() == QQuickView::Error) {
        for (const QQmlError& error : window.errors())
            out.error += error.toString() + QLatin1Char('\n');
        return out;
    }
    controller->show();
    advance(advanceMilliseconds);
    out.image = window.grabWindow();
    const WorkloadEditorModel& model = controller->model();
    // Read after the time has passed, so the heights are those of the picture.
    out.dump = QVariantMap{
        {QStringLiteral("title"), window.title()},
        {QStringLiteral("height"), window.height()},
        {QStringLiteral("contentHeight"), model.contentHeight()},
        {QStringLiteral("fieldsHeight"), model.fieldsHeight()},
        {QStringLiteral("canSave"), model.canSave()},
    };
    return out;
}
