/*
 * Shows a QML alert and holds the caller in a nested event loop until the window reports its
 * answer. Each waiting call keeps its window in one shared list, so ending all alerts can close
 * them together; the calls then return innermost first, as their loops are nested.
 */
#include "app/AlertWindow.h"

#include "ui/SoftwareRasterizer.h"

#include <QEventLoop>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>
#include <vector>

namespace AlertWindow {

namespace {

// Alerts nest (an alert's loop can open another); all run on the main thread.
struct Alerts {
    std::vector<QPointer<QQuickWindow>> open;
    bool ended = false;
};

Alerts& alerts() {
    static Alerts shown;
    return shown;
}

} // namespace

int run(const QString& message, const QString& informative, const QStringList& buttons) {
    if (alerts().ended)
        return -1;
    SoftwareRasterizer::chooseSceneGraph();
    QQmlEngine engine;
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/App/Alert.qml")));
    // Declared after the engine, so the window is destroyed before the engine it depends on.
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("message"), message},
                                               {QStringLiteral("informative"), informative},
                                               {QStringLiteral("buttons"), buttons}}));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window)
        return -1;
    QEventLoop loop;
    // The signal is declared in QML, so it can only be connected by name.
    QObject::connect(window, SIGNAL(answered(int)), &loop, SLOT(quit()));
    alerts().open.emplace_back(window);
    window->show();
    window->requestActivate();
    loop.exec();
    std::erase(alerts().open, QPointer<QQuickWindow>(window));
    return window->property("answer").toInt();
}

void endAll() {
    // Set before the closing, so an alert requested while the loops unwind returns -1 without a
    // window.
    alerts().ended = true;
    for (const QPointer<QQuickWindow>& window : alerts().open)
        if (window)
            window->close(); // answers -1 through the window's closing handler
}

} // namespace AlertWindow
