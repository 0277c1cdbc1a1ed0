#pragma once

#include "companion/Companion.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "menu/SignedInStandIn.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/SnapshotLine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

// The panel the layout check walks: its host and view models over the onboarding's sample
// account or the stand-in CLI's, on one of the test's screens.
namespace PanelLayout {

using namespace std::chrono_literals;

// One of the test's screens (screens.json: 1280×720, 1920×1080 and 1600×900 side by side), by
// its width; the primary one where the platform has no such screen.
inline QScreen* screenOf(int width) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().width() == width)
            return screen;
    return QGuiApplication::primaryScreen();
}

// QML names the class of a type written in QML after the type, then _QMLTYPE and a number. With
// the suffix in the comparison, "SourceRow" matches SourceRow_QMLTYPE_12 but not
// SourceRowLabel_QMLTYPE_13.
inline bool typed(QQuickItem* item, const char* type) {
    return QString::fromUtf8(item->metaObject()->className())
        .startsWith(QString::fromUtf8(type) + "_QMLTYPE");
}

struct Panel {
    ViewTestEnvironment& env;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> model;
    std::unique_ptr<MenuPanelHost> host;
    QRect strip;

    // The onboarding's sample, or (`live`) the stand-in CLI's account read whole.
    Panel(ViewTestEnvironment& e, const std::function<void(PreviewFixture::Snapshot&)>& sample,
          int screen = 1280, bool live = false)
        : env(e) {
        if (live) {
            companion = signedInStandIn();
        } else {
            PreviewFixture::Snapshot snapshot = PreviewFixture::load();
            // The change goes in before the companion is built from the snapshot; an empty
            // function leaves the sample as loaded. A live panel never calls it.
            if (sample)
                sample(snapshot);
            companion = std::make_unique<Companion>(Companion::PreviewTag{}, snapshot);
        }
        model = std::make_unique<MenuPanelModel>(*companion);
        const QRect geometry = screenOf(screen)->geometry();
        // QRect::right() is left + width - 1, so on a 1280-point screen at x = 0 the strip runs
        // from 1279 - 99 = 1180 to 1279, flush with the right edge. It is set before the host,
        // whose anchor callback reads it through this.
        strip = QRect(geometry.right() - 99, geometry.top(), 100, 24);
        host = std::make_unique<MenuPanelHost>(
            engine, QVariantMap{{"panel", QVariant::fromValue(model.get())}},
            MenuPanelHost::Model{},
            [this] {
                return StatusAnchor{strip, strip, false};
            },
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml")));
    }
    ~Panel() {
        // Teardown runs against the order of construction: the host was given the model as a raw
        // pointer, and the model was built on a reference to the companion.
        host.reset();
        model.reset();
        if (companion && !companion->isPreview()) {
            companion->shutdown();
            // A refresh may still be running after the shutdown call; it gets time to end before
            // the companion is destroyed.
            waitUntil([&] { return !companion->refreshLoop().refreshing(); });
        }
    }

    void line(const QByteArray& json) {
        auto parsed = SnapshotLine::parse(json);
        ASSERT_TRUE(parsed) << json.toStdString();
        companion->refreshReads().apply(*parsed, false);
    }
    void settle(int ms = 1500) {
        // Only whole steps of 50 ms count: 1500 gives 30 rounds, 100 gives 2, and less than 50
        // gives none, leaving just the grab below.
        for (int i = 0; i < ms / 50; ++i) {
            nextTurn();
            env.advance(50);
        }
        host->window().grabWindow();
    }
    // One frame of a transition.
    void frame() {
        nextTurn();
        env.advance(16);
    }
    std::vector<QQuickWindow*> windows() {
        // The host's window comes first, even when hidden, so find() prefers an item in the panel
        // to one of the same type in a card.
        std::vector<QQuickWindow*> shown{&host->window()};
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* popover = dynamic_cast<PopoverWindow*>(w); popover && popover->isVisible())
                shown.push_back(popover);
        return shown;
    }
    // The first item of a QML type in the panel and its cards.
    QQuickItem* find(const char* type) {
        for (QQuickWindow* w : windows())
            if (QQuickItem* found = QuickInput::find(
                    w->contentItem(), [type](QQuickItem* i) { return typed(i, type); }))
                return found;
        return nullptr;
    }
    QQuickItem* named(const QString& name) {
        return QuickInput::find(host->root(),
                                [&](QQuickItem* i) { return i->objectName() == name; });
    }
    // Null when no such item is found, the property holds no object, or the object is not a T.
    // Waiting loops and expectations read null as "not there in this state".
    template <typename T> T* rules(const char* type, const char* property = "rules") {
        QQuickItem* item = find(type);
        return item ? qobject_cast<T*>(item->property(property).value<QObject*>()) : nullptr;
    }
    // The pointer comes to rest on an item.
    void hover(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF at = item->mapToScene({item->width() / 2, item->height() / 2});
        QMouseEvent event(QEvent::MouseMove, at, item->window()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item->window(), &event);
    }
    void invoke(const char* type, const char* rules, const char* method,
                const QString& arg = QString()) {
        QQuickItem* item = find(type);
        ASSERT_NE(item, nullptr) << type;
        QObject* object = item->property(rules).value<QObject*>();
        ASSERT_NE(object, nullptr) << rules;
        // A null string, the default, calls the method without an argument; an empty but non-null
        // one is passed on. A failed assertion returns from this helper alone, and its caller runs
        // on.
        ASSERT_TRUE(arg.isNull() ? QMetaObject::invokeMethod(object, method)
                                 : QMetaObject::invokeMethod(object, method, Q_ARG(QString, arg)))
            << method;
    }
    UsageHistorySectionModel* section() {
        return rules<UsageHistorySectionModel>("UsageHistorySection", "section");
    }
};

} // namespace PanelLayout
