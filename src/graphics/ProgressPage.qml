import QtQuick
import Corvane.UI
import Corvane.Graphics

// The agent step's progress page while the onboarding flow applies an agent setup: a heading
// with waving dots, the agent rows with their lines running through the routing illustration,
// the spend tally under it, and Continue once every row is done. It asks for 440 points of
// width and spans 940, overflowing its column by 250 on each side; the window is 940 wide while
// it shows. `flow` is the onboarding flow's ProgressFlow.
Item {
    id: page
    property ProgressFlow flow
    readonly property alias model: pageModel

    implicitWidth: 440
    implicitHeight: 560

    ProgressPageModel {
        id: pageModel
        flow: page.flow
    }
    Component.onCompleted: pageModel.shown()
    Component.onDestruction: pageModel.removed()

    RouteTimeline { id: timeline }
    Accessible.role: Accessible.Grouping
    Accessible.name: pageModel.accessibleLabel(timeline.now)

    // How the driver's finish brings the button in and fades the dots out.
    component Settling: NumberAnimation { duration: 550; easing.type: Easing.OutCubic }

    EvenColumn {
        id: column
        x: -250
        y: -14
        width: 940
        height: page.height + 14
        hasButton: pageModel.finished
        figures: pageModel.figuresHidden ? 0 : 1
        Behavior on figures { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }

        Column {
            spacing: Metrics.groupSpacing
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                // Keeps the title centred; never seen, so it never waves.
                LoadingDots { active: false; opacity: 0 }
                PlainText {
                    objectName: "title"
                    text: pageModel.title
                    font: Typeface.pelm(Metrics.titleSize, Font.Medium)
                    color: Colors.glassHeading
                }
                LoadingDots {
                    active: !pageModel.finished
                    opacity: pageModel.finished ? 0 : 1
                    Behavior on opacity { Settling {} }
                }
            }
            PlainText {
                objectName: "subtitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: pageModel.subtitle
                font: Typeface.pelm(Metrics.pageTextSize)
                color: Colors.muted
            }
        }

        Item {
            objectName: "illustration"
            implicitWidth: 940
            implicitHeight: 220
            RouteField {
                anchors.fill: parent
                scene: pageModel.scene
            }
            Repeater {
                model: pageModel.rows
                AgentRow {
                    x: 40
                    y: model.y - height / 2
                    harness: model.harness
                    name: model.name
                    status: model.status
                    statusColor: model.statusColor
                    tileOpacity: model.tileOpacity
                    nameOpacity: model.nameOpacity
                    spinner: model.spinner
                    symbol: model.symbol
                    symbolColor: model.symbolColor
                }
            }
            StrategyLoop {
                anchors.fill: parent
                scene: pageModel.scene
            }
        }

        Item {
            objectName: "tally"
            implicitWidth: 940
            implicitHeight: 53 * column.figures
            clip: true
            opacity: column.figures
            SpendTally {
                anchors.horizontalCenter: parent.horizontalCenter
                driver: pageModel.driver
                scene: pageModel.scene
            }
        }

        Item {
            objectName: "continue"
            visible: pageModel.finished
            implicitWidth: 320
            implicitHeight: Metrics.buttonHeight
            PrimaryButton {
                id: button
                anchors.fill: parent
                title: "Continue"
                busy: false
                enabled: pageModel.continueEnabled
                onActivated: pageModel.continueOn()
                opacity: 0
                transform: Translate { id: rise; y: 10 }
            }
            onVisibleChanged: if (visible) entrance.restart()
            ParallelAnimation {
                id: entrance
                Settling { target: button; property: "opacity"; from: 0; to: 1 }
                Settling { target: rise; property: "y"; from: 10; to: 0 }
            }
        }
    }
}
