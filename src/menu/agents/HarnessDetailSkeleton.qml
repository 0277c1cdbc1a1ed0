import QtQuick
import Corvane.UI

// The loading placeholder with the shape of a detail card: bars where its header, chart and
// model lines will be.
Column {
    id: skeleton
    spacing: Metrics.itemSpacing

    Column {
        width: skeleton.width
        spacing: Metrics.tightSpacing
        Repeater {
            model: [[72, 40, 8], [44, 28, 6]]
            delegate: Item {
                required property var modelData
                width: skeleton.width
                height: modelData[2]
                LoadingBarItem { width: modelData[0]; height: modelData[2] }
                LoadingBarItem { x: parent.width - width; width: modelData[1]; height: modelData[2] }
            }
        }
    }
    FullSeparator {
        bleed: 11
    }
    LoadingBarItem {
        width: 64
        height: 6
    }
    LoadingBarItem {
        width: 260 - 22
        height: 4
    }
    Repeater {
        model: [96, 80, 64]
        delegate: Item {
            required property int modelData
            width: skeleton.width
            height: 7
            LoadingBarItem { anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6 }
            LoadingBarItem { x: 12; width: modelData; height: 7 }
            LoadingBarItem { x: parent.width - width; width: 34; height: 7 }
        }
    }
}
