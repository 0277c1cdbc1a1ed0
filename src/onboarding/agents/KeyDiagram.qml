import QtQuick
import Corvane.UI
import Corvane.Onboarding

// Each agent over the key it will get: yellow for a new key, white for the saved one, or a
// single yellow key under them all when they share one new key. A key can be tapped to move
// its agent between a new key and the saved one.
Column {
    id: diagram
    property list<keyDiagramAgentValue> agents
    property list<keyDiagramKeyValue> keys
    property bool sharedKey: false
    signal toggled(string id)
    spacing: Metrics.itemSpacing

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        Repeater {
            model: diagram.agents
            HarnessTile {
                required property keyDiagramAgentValue modelData
                width: 44
                height: 44
                size: 44
                harness: modelData.id
                name: modelData.name
            }
        }
    }
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(perAgent.width, 44)
        height: 30
        KeyGlyph {
            objectName: "sharedKey"
            anchors.horizontalCenter: parent.horizontalCenter
            ink: Colors.pelmYellow
            opacity: diagram.sharedKey ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }
        Row {
            id: perAgent
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            opacity: diagram.sharedKey ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            Repeater {
                model: diagram.keys
                KeyGlyph {
                    id: key
                    required property keyDiagramKeyValue modelData
                    ink: modelData.saved ? Colors.wash(0.8) : Colors.pelmYellow
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.onPressAction: diagram.toggled(modelData.id)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: diagram.toggled(key.modelData.id)
                    }
                }
            }
        }
    }

    component KeyGlyph: Item {
        property color ink
        width: 44
        height: 30
        Symbol {
            anchors.fill: parent
            pointSize: 26
            name: "key.fill"
            color: parent.ink
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }
    }
}
