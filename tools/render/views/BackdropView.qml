import QtQuick
import Corvane.UI

// The backdrop behind a plain child panel's content.
PanelBackdrop {
    property var fixture: ({})
    readonly property var dump: ({})
    implicitWidth: 200
    implicitHeight: 120
}
