import QtQuick
import QtQuick.Shapes

// The heavy 9-point glyphs of a connector tile's badge: checkmark, plus, minus and a lock.
Shape {
    id: symbol
    property string name
    property color color: "black"
    width: 9
    height: 9

    ShapePath {
        strokeColor: symbol.name === "lock.fill" ? "transparent" : symbol.color
        strokeWidth: 1.8
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        PathSvg {
            path: symbol.name === "checkmark" ? "M 1 4.8 L 3.6 7.3 L 8 1.7"
                : symbol.name === "plus" ? "M 4.5 1 L 4.5 8 M 1 4.5 L 8 4.5"
                : symbol.name === "minus" ? "M 1 4.5 L 8 4.5" : ""
        }
    }
    ShapePath {
        strokeColor: symbol.name === "lock.fill" ? symbol.color : "transparent"
        strokeWidth: 1.3
        fillColor: "transparent"
        PathSvg { path: symbol.name === "lock.fill" ? "M 2.8 4.2 L 2.8 2.8 A 1.7 1.7 0 0 1 6.2 2.8 L 6.2 4.2" : "" }
    }
    ShapePath {
        strokeColor: "transparent"
        fillColor: symbol.name === "lock.fill" ? symbol.color : "transparent"
        PathSvg { path: symbol.name === "lock.fill" ? "M 1.6 4.2 L 7.4 4.2 L 7.4 8.4 L 1.6 8.4 Z" : "" }
    }
}
