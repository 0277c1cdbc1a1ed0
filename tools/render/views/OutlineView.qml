import QtQuick
import Corvane.Menu

// The panel's surface alone: "height" (surface height), "caretX" and "upward".
Item {
    id: view
    property var fixture: ({})
    readonly property real surfaceHeight: fixture.height || 200
    readonly property var dump: ({ surfaceHeight: surface.surfaceHeight, caretX: surface.caretX,
                                   upward: surface.upward })
    implicitWidth: 368
    implicitHeight: surfaceHeight + 36
    // The desktop behind the panel, so the outline and its shadow show.
    Rectangle {
        anchors.fill: parent
        color: "#3a3d41"
    }
    MenuSurface {
        id: surface
        anchors.fill: parent
        surfaceHeight: view.surfaceHeight
        caretX: view.fixture.caretX !== undefined ? view.fixture.caretX : 156
        upward: !!view.fixture.upward
    }
}
