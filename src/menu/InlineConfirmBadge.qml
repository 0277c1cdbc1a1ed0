import QtQuick
import Corvane.Menu

// A square symbol button of an agent row's confirmation: the check that confirms the switch or
// the cancel; the symbol is in the accent colour where the row points the user.
HoverButton {
    id: badge
    property string symbol
    property string tip
    property bool highlighted: false
    signal action

    horizontalInset: 0
    onClicked: badge.action()
    Accessible.role: Accessible.Button
    Accessible.name: badge.tip
    Accessible.description: badge.tip

    Rectangle {
        width: 24
        height: 24
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.06)
        Symbol {
            anchors.fill: parent
            name: badge.symbol
            pointSize: 10
            color: badge.highlighted ? Qt.rgba(228 / 255, 242 / 255, 34 / 255, 1)
                                     : Qt.rgba(0.64, 0.64, 0.64, 1)
        }
    }
}
