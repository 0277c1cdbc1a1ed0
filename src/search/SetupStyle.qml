import QtQuick

// The colours and typeface of the dark setup window, shared by its page and rows.
QtObject {
    readonly property string family: "Inter"
    readonly property color windowBlack: "black"
    readonly property color glassInk: Qt.rgba(245 / 255, 245 / 255, 245 / 255, 1)
    readonly property color headingInk: Qt.rgba(210 / 255, 206 / 255, 203 / 255, 1)
    readonly property color hushed: Qt.rgba(163 / 255, 157 / 255, 153 / 255, 1)
    readonly property color muted: Qt.rgba(163 / 255, 163 / 255, 163 / 255, 1)
    readonly property color faint: Qt.rgba(115 / 255, 115 / 255, 115 / 255, 1)
    readonly property color glassRaised: Qt.rgba(17 / 255, 17 / 255, 17 / 255, 1)
    readonly property color glassButtonFill: Qt.rgba(26 / 255, 26 / 255, 26 / 255, 1)
    readonly property color glassLineStrong: Qt.rgba(36 / 255, 36 / 255, 36 / 255, 1)
    readonly property color problem: Qt.rgba(1.0, 0.55, 0.48, 1)
    readonly property color pelmYellow: Qt.rgba(222 / 255, 239 / 255, 30 / 255, 1)
    // The tile of an agent without a colour of its own.
    readonly property color tile: Qt.rgba(0.40, 0.37, 0.31, 1)
}
