import QtQuick
import QtQuick.Shapes

// The mock menu bar's wireless and battery glyphs.
Shape {
    id: glyph
    property string name
    width: name === "battery" ? 24 : 16
    height: 12
    readonly property color ink: Qt.rgba(1, 1, 1, 0.92)

    ShapePath {
        strokeColor: glyph.ink
        strokeWidth: 1.5
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathSvg {
            path: glyph.name === "wifi"
                  ? "M 1 4.5 A 10 10 0 0 1 15 4.5 M 3.6 7.2 A 6.3 6.3 0 0 1 12.4 7.2 M 6.2 9.8 A 2.6 2.6 0 0 1 9.8 9.8"
                  : "M 2.5 1 L 19.5 1 A 1.5 1.5 0 0 1 21 2.5 L 21 9.5 A 1.5 1.5 0 0 1 19.5 11 L 2.5 11 A 1.5 1.5 0 0 1 1 9.5 L 1 2.5 A 1.5 1.5 0 0 1 2.5 1 Z"
        }
    }
    ShapePath {
        strokeColor: "transparent"
        fillColor: glyph.name === "battery" ? glyph.ink : "transparent"
        PathSvg { path: glyph.name === "battery" ? "M 3 3 L 14.5 3 L 14.5 9 L 3 9 Z M 22.5 4.5 L 23.5 4.5 L 23.5 7.5 L 22.5 7.5 Z" : "" }
    }
}
