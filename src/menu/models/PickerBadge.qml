import QtQuick
import Corvane.UI

// The small accent tag of a picker row; the workload row's "Company" badge is one.
Rectangle {
    property alias text: label.text
    implicitWidth: label.implicitWidth + 10
    implicitHeight: 16
    radius: 4
    color: Colors.alpha(Colors.corvaneAccent, 0.1)
    PlainText {
        id: label
        anchors.centerIn: parent
        font.pixelSize: Metrics.footnoteSize
        font.weight: Font.Medium
        color: Colors.corvaneAccent
    }
}
