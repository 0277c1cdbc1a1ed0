import QtQuick
import Corvane.UI
import Corvane.Menu

// A picker's scrolling result list: a fixed height, or its content's height up to maxHeight;
// its last 14 points fade into the card while more content lies below. Short lists put their
// rows in it as children; long ones give a model and a delegate, and only the rows on screen
// are made.
Item {
    id: results
    property real fixedHeight: 0
    property real maxHeight: 0
    property var model: null
    property Component delegate: null
    // The card's surface colour, which the fade blends into.
    property color surface: Colors.menuBackground
    default property alias content: column.data
    readonly property SelectorScrollState scroll: scroll
    readonly property Flickable flickable: results.model ? list : flick

    implicitWidth: 200
    implicitHeight: scroll.height
    clip: true

    SelectorScrollState {
        id: scroll
        fixedHeight: results.fixedHeight
        maxHeight: results.maxHeight
        contentHeight: results.model ? list.contentHeight : column.implicitHeight
        contentY: results.flickable.contentY - results.flickable.originY
    }
    Flickable {
        id: flick
        visible: !results.model
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: flick.width
        }
    }
    ListView {
        id: list
        visible: !!results.model
        anchors.fill: parent
        model: results.model
        delegate: results.delegate
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 14
        visible: scroll.fades
        gradient: Gradient {
            GradientStop { position: 0; color: Colors.alpha(results.surface, 0) }
            GradientStop { position: 1; color: results.surface }
        }
    }
}
