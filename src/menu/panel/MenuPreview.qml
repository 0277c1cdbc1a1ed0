import QtQuick
import Corvane.UI
import Corvane.Menu

// The panel as the onboarding shows it before it exists: the same body on the sample model, on
// a card surface of its own (unless the host draws one), at the panel's width, without window,
// placement or scrolling. Child panels opened from its rows find it by its marker.
Item {
    id: preview
    required property MenuPanelModel panel
    property bool showsBorder: true
    property bool drawsSurface: true

    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: body.implicitHeight

    MenuPreviewMarker {
        anchors.fill: parent
    }
    PanelSurface {
        anchors.fill: parent
        visible: preview.drawsSurface
        radius: 16
    }
    MenuPanel {
        id: body
        panel: preview.panel
    }
    Rectangle {
        anchors.fill: parent
        visible: preview.drawsSurface
        radius: 16
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(preview.showsBorder ? 0.1 : 0)
    }
}
