import QtQuick
import Corvane.UI
import Corvane.Graphics
import Corvane.Render

// The sign-in step's spinning logo, 240 × 180, on the onboarding window's black; its room is
// baked first, so give it time: --advance 3000. Still unless the fixture says "spinning".
Rectangle {
    id: root
    property var fixture: ({})
    readonly property var dump: ({ prepared: logo.spinner !== null })
    implicitWidth: 240
    implicitHeight: 180
    color: Colors.windowBlack

    FixtureLogo { id: logo; fixture: root.fixture }
    SpinningLogo {
        anchors.fill: parent
        spinner: logo.spinner
    }
}
