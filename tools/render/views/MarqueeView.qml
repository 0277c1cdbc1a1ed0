import QtQuick
import Corvane.Charts

// A scrolling label: "text" in a box "width" wide, scrolling while "running".
Item {
    id: view
    property var fixture: ({})
    readonly property var dump: ({ textWidth: marquee.state.textWidth, boxWidth: marquee.state.boxWidth,
                                   offset: marquee.state.offset, fadesLeft: marquee.state.fadesLeft,
                                   fadesRight: marquee.state.fadesRight })
    implicitWidth: (fixture.width || 120) + 24
    implicitHeight: 40
    MarqueeText {
        id: marquee
        x: 12
        y: 12
        width: view.fixture.width || 120
        text: view.fixture.text || "claude-sonnet-4-5-20250929 with a long suffix"
        running: view.fixture.running !== undefined ? view.fixture.running : true
        label.font.pixelSize: 11
    }
}
