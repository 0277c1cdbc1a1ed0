import QtQuick
import Corvane.UI
import Corvane.Graphics
import Corvane.Render

// The onboarding agent step's progress page in its 940 × 568 window, over a flow from the
// fixture (see FixtureFlow); give it time: --advance 3000.
Rectangle {
    id: root
    property var fixture: ({})
    readonly property var dump: ({
        title: page.model.title,
        finished: page.model.finished,
        continueEnabled: page.model.continueEnabled
    })
    implicitWidth: 940
    implicitHeight: 568
    color: Colors.windowBlack

    FixtureFlow { id: fixtureFlow; fixture: root.fixture }
    Loader {
        id: loader
        x: 250
        width: 440
        height: parent.height
        sourceComponent: Component {
            Item {
                property alias model: progress.model
                ProgressPage { id: progress; anchors.fill: parent; flow: fixtureFlow }
            }
        }
    }
    readonly property var page: loader.item
}
