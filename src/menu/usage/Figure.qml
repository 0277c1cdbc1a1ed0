import QtQuick
import Corvane.UI
import Corvane.Charts

// A big figure of the usage header: its digits roll when it changes; while it waits it keeps
// its place at opacity 0 under a loading bar (16 high, `barWidth` wide) at its leading or
// trailing edge.
Item {
    id: figure
    property string text
    property bool waiting: false
    property real barWidth: 58
    property bool trailing: false

    implicitWidth: digits.implicitWidth
    implicitHeight: 24

    RowDigits {
        id: digits
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: figure.trailing ? parent.right : undefined
        text: figure.text
        // The header's figures: 19 pixels, a size of their own.
        font: Qt.font({ family: Typeface.family, pixelSize: 19, weight: Font.DemiBold })
        opacity: figure.waiting ? 0 : 1
    }
    LoadingBarItem {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: figure.trailing ? parent.right : undefined
        width: figure.barWidth
        height: 16
        opacity: figure.waiting ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
