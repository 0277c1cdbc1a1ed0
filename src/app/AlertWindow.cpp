#include "app/AlertWindow.h"

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

namespace AlertWindow {

int run(const QString& message, const QString& informative, const QStringList& buttons) {
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/app/Alert.qml")));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("message"), message},
                                               {QStringLiteral("informative"), informative},
                                               {QStringLiteral("buttons"), buttons}}));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window)
        return -1;
    int answer = -1;
    QEventLoop loop;
    QObject::connect(window, SIGNAL(answered(int)), &loop, SLOT(quit()));
    window->show();
    window->requestActivate();
    loop.exec();
    answer = window->property("answer").toInt();
    return answer;
}

} // namespace AlertWindow
