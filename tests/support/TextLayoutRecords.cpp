/*
 * Catches QML's binding loop warnings by standing in as the Qt message handler while a
 * BindingLoops object lives, and saves window pictures on request. The list and the previous
 * handler are shared by the whole program, so only one BindingLoops may live at a time.
 */
#include "support/TextLayoutCheck.h"

#include <QQuickWindow>

// What one state leaves besides its faults: the binding loops QML reported, and pictures to look
// at.
namespace TextLayoutCheck {

namespace {
QStringList loops;
QtMessageHandler before = nullptr;

void listen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("Binding loop detected")))
        loops << message;
    // Each message still reaches the earlier handler, if there was one.
    if (before)
        before(type, context, message);
}
} // namespace

BindingLoops::BindingLoops() {
    loops.clear();
    before = qInstallMessageHandler(listen);
}

BindingLoops::~BindingLoops() {
    qInstallMessageHandler(before);
    before = nullptr;
}

QStringList BindingLoops::take() {
    QStringList out;
    // Swapping empties the list, so the next call gives only later loops.
    out.swap(loops);
    return out;
}

void keepPictures(const std::vector<QQuickWindow*>& windows, const QString& state) {
    const QString folder = qEnvironmentVariable("CORVANE_LAYOUT_PNG");
    if (folder.isEmpty())
        return;
    // The first window gets no number: two windows in state "menu" give "menu.png" and "menu
    // 1.png".
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i]->grabWindow().save(folder + "/" + state +
                                      (i ? QStringLiteral(" %1").arg(i) : QString()) + ".png");
}

} // namespace TextLayoutCheck
