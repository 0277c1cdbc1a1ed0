import QtQuick
import Corvane.UI
import Corvane.Workload

// The strategy fields in a scrolling area as high as the window gives them (at most 340), with
// the height they would take unscrolled reported to the model. It bounces only when there is
// something to scroll, and shows when more lies past its edge.
Flickable {
    id: area
    required property WorkloadEditorModel model
    default property alias content: holder.data

    height: Math.max(1, model.fieldsHeight)
    contentWidth: width
    contentHeight: holder.childrenRect.height
    clip: true
    boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Item {
        id: holder
        width: area.width
        height: childrenRect.height
        onHeightChanged: area.model.fieldsWanted = height
        Component.onCompleted: area.model.fieldsWanted = height
    }
    // The sign that the fields scroll on, laid over the view rather than its content.
    ScrollCue {
        parent: area
        width: area.width
        height: area.height
        view: area
        surface: Colors.windowBlack
    }
}
