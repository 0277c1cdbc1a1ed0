import QtQuick
import Corvane.Menu

// The menu preview of the onboarding on the preview model, with its own surface and border
// ("drawsSurface", "showsBorder" in the fixture).
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: ({ width: preview.width, height: preview.height })
    implicitWidth: preview.implicitWidth + 48
    implicitHeight: preview.implicitHeight + 48
    Rectangle {
        anchors.fill: parent
        color: "#3a3d41"
    }
    MenuPreview {
        id: preview
        x: 24
        y: 24
        width: implicitWidth
        height: implicitHeight
        panel: view.panel
        drawsSurface: view.fixture.drawsSurface !== false
        showsBorder: view.fixture.showsBorder !== false
    }
}
