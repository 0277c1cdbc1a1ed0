import QtQuick
import "qrc:/ui"
import Corvane.UI
import Corvane.Charts

// The legend row under the line chart (HistoryLegendRules has its rules). It runs under the
// chart's side insets to the edges of its container and scrolls sideways when the entries do
// not fit; its edges then fade into the surface.
Item {
    id: legend
    property Companion companion: null
    property var groups
    property string metric: "cost"
    property Flag focusBox: null
    property Flag hidden: null
    property real inset: 0
    readonly property HistoryLegendRules rules: rules

    implicitHeight: row.implicitHeight

    HistoryLegendRules {
        id: rules
        companion: legend.companion
        groups: legend.groups
        metric: legend.metric
        focus: legend.focusBox
        hidden: legend.hidden
        inset: legend.inset
    }

    Flickable {
        id: scroller
        x: -legend.inset
        width: legend.width + 2 * legend.inset
        height: row.implicitHeight
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        function report() {
            legend.rules.report({ offset: contentX, content: contentWidth, viewport: width })
        }
        onContentXChanged: report()
        onContentWidthChanged: report()
        onWidthChanged: report()

        Row {
            id: row
            leftPadding: Math.max(legend.inset - 10, 0)
            rightPadding: Math.max(legend.inset - 10, 0)
            Repeater {
                model: rules.entries
                Item {
                    id: entry
                    required property string key
                    required property string label
                    required property string amount
                    required property color color
                    required property bool shown
                    required property real emphasis
                    required property string accessibleName

                    width: content.implicitWidth + 20
                    height: content.implicitHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: accessibleName
                    Accessible.description: shown ? "Line shown" : "Line hidden"

                    Row {
                        id: content
                        x: 10
                        spacing: 6
                        opacity: entry.emphasis
                        Item {
                            width: 8
                            height: 10
                            // A hidden line shows a hollow ring of its colour.
                            Rectangle {
                                x: -0.75
                                y: 1.25
                                width: 9.5
                                height: 9.5
                                radius: 4.75
                                color: entry.shown ? entry.color : Colors.transparent
                                border.color: entry.color
                                border.width: 1.5
                            }
                        }
                        Column {
                            spacing: 2
                            PlainText {
                                text: entry.label
                                font.pixelSize: 11
                            }
                            PlainText {
                                text: entry.amount
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: Colors.mutedText
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: legend.rules.entered(entry.key)
                        onExited: legend.rules.left(entry.key)
                        onClicked: legend.rules.toggle(entry.key)
                    }
                }
            }
        }
    }
    // The edges fade into the panel's surface.
    Rectangle {
        x: -legend.inset
        width: rules.leadingFade
        height: scroller.height
        visible: width > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Colors.menuBackground }
            GradientStop { position: 1; color: Colors.alpha(Colors.menuBackground, 0) }
        }
    }
    Rectangle {
        x: legend.width + legend.inset - width
        width: rules.trailingFade
        height: scroller.height
        visible: width > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Colors.alpha(Colors.menuBackground, 0) }
            GradientStop { position: 1; color: Colors.menuBackground }
        }
    }
}
