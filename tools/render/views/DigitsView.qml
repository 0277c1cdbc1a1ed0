import QtQuick
import Corvane.Charts

// A rolling figure: shows "from", then changes to "text" (after the first frame), so --advance
// catches the roll.
Item {
    id: view
    property var fixture: ({})
    readonly property var dump: ({ text: digits.text, slots: digits.count })
    implicitWidth: 120
    implicitHeight: 40
    RowDigits {
        id: digits
        x: 12
        y: 10
        text: view.fixture.from || "$9.99"
        font.pixelSize: 15
        font.weight: Font.Medium
    }
    Timer {
        interval: 1
        running: true
        onTriggered: digits.text = view.fixture.text || "$10.00"
    }
}
