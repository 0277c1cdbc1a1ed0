/*
 * Keeps a table of the live markers, which constructor and destructor maintain, and searches it
 * for the newest one in a given window.
 */
#include "ui/MenuPreviewMarker.h"

#include "ui/ScreenGeometry.h"

#include <QQuickWindow>
#include <set>

namespace {

int& counter() {
    static int value = 0;
    return value;
}

// Markers are in the table for as long as they live.
std::set<MenuPreviewMarker*>& markers() {
    static std::set<MenuPreviewMarker*> table;
    return table;
}

} // namespace

MenuPreviewMarker::MenuPreviewMarker(QQuickItem* parent) : QQuickItem(parent), serial_(next()) {
    markers().insert(this);
}

MenuPreviewMarker::~MenuPreviewMarker() {
    markers().erase(this);
}

int MenuPreviewMarker::next() {
    return ++counter();
}

std::optional<QRectF> MenuPreviewMarker::frame(const QWindow* window) {
    const MenuPreviewMarker* newest = nullptr;
    // The set is ordered by address, not by age, so the serials have to be compared.
    for (const MenuPreviewMarker* m : markers()) {
        if (m->window() != window || m->width() <= 20)
            continue;
        if (!newest || m->serial_ > newest->serial_)
            newest = m;
    }
    if (!newest)
        return std::nullopt;
    const QRectF inScene = newest->mapRectToScene(QRectF(0, 0, newest->width(), newest->height()));
    // Scene coordinates start at the window's corner: a marker at (10, 20) in a window at (100,
    // 50) lands at (110, 70).
    const QRectF global = inScene.translated(window->position());
    return ScreenGeometry::fromGlobal(global);
}
