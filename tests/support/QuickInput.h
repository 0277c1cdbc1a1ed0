#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

// Pointer input and look-ups for tests of QML views in a window of their own.
namespace QuickInput {

// A left-button press and release at a point of the window's scene, as the windowing system
// delivers them.
inline void click(QWindow& window, QPointF at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
}

// A click at the centre of an item shown in a window.
inline void click(QQuickItem* item) {
    click(*item->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

// The first item from `from` down (itself included, depth first) that passes the test.
inline QQuickItem* find(QQuickItem* from, const std::function<bool(QQuickItem*)>& test) {
    if (!from)
        return nullptr;
    if (test(from))
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = find(child, test))
            return found;
    return nullptr;
}

} // namespace QuickInput
