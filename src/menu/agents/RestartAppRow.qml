import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// A desktop app of a restart group: its name and "  App", and its restart control.
Item {
    id: row
    property Companion companion: null
    required property string app

    width: parent ? parent.width : 270
    height: 20

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 5
        height: 5
        radius: 2.5
        color: Colors.corvaneAccent
    }
    TwoToneText {
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, control.x - 6 - x)
        height: implicitHeight
        lead: control.name
        tail: "  App"
        leadColor: Colors.wash(0.82)
        tailColor: Colors.mutedText
        font: Qt.font({ family: Typeface.family, pixelSize: Metrics.captionSize })
    }
    RestartAppControl {
        id: control
        x: row.width - width
        anchors.verticalCenter: parent.verticalCenter
        companion: row.companion
        app: row.app
        confirmTitle: "Confirm restart"
    }
}
