#pragma once

#include <QString>

// The floor the animated views are weighed against: a gradient whose whole picture fades in and
// out on every frame. One definition, so that every benchmark weighs against the same floor.
// `place`: where it lies in its window, as QML ("anchors.fill: parent").
inline QString fadingPicture(const QString& place) {
    return QStringLiteral("Rectangle { ") + place +
           QStringLiteral("; gradient: Gradient { orientation: Gradient.Horizontal;"
                          " GradientStop { position: 0; color: '#60dfef1e' }"
                          " GradientStop { position: 1; color: '#20ffffff' } }"
                          " SequentialAnimation on opacity { loops: Animation.Infinite;"
                          " NumberAnimation { from: 0.4; to: 1; duration: 2000 }"
                          " NumberAnimation { from: 1; to: 0.4; duration: 2000 } } }");
}
