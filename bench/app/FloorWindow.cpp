// The floor the app's start and idle benchmarks measure beside it: a bare QML window of the
// given size, with --text one holding a focused text box whose cursor blinks, with --spin one
// turning a square on every frame, with --fade one whose whole picture (a gradient) fades in and
// out on every frame, on the same X server and renderer the app gets.
// Usage: bench_app_floor [--text] [--spin] [--fade] [width height]
#include "../support/FadingPicture.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool text = arguments.removeAll(QStringLiteral("--text")) > 0;
    const bool spin = arguments.removeAll(QStringLiteral("--spin")) > 0;
    const bool fade = arguments.removeAll(QStringLiteral("--fade")) > 0;
    const int width = arguments.value(0, QStringLiteral("800")).toInt();
    const int height = arguments.value(1, QStringLiteral("600")).toInt();
    const QString field = text ? QStringLiteral("TextInput { x: 60; y: 20; width: 600; height: 58;"
                                                " font.pixelSize: 18; focus: true }")
                          : spin
                              ? QStringLiteral("Rectangle { x: 40; y: 40; width: 160; height: 160;"
                                               " color: \"white\"; RotationAnimation on rotation {"
                                               " from: 0; to: 360; duration: 8000;"
                                               " loops: Animation.Infinite } }")
                          : fade ? fadingPicture(QStringLiteral("anchors.fill: parent"))
                                 : QString();
    QQmlApplicationEngine engine;
    engine.loadData(QStringLiteral("import QtQuick\nWindow { width: %1; height: %2; visible: true;"
                                   " title: \"floor\"; %3 }")
                        .arg(width)
                        .arg(height)
                        .arg(field)
                        .toUtf8());
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
