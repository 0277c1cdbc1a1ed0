import QtQuick
import Corvane.UI

// The one label of the panel for text from anywhere: always plain text, never markup, in the
// bundled typeface, white unless told otherwise, on one line unless it may wrap.
Text {
    // Lines it may wrap to; 0: as many as it needs, never cut.
    property int lines: 1

    textFormat: Text.PlainText
    color: Colors.text
    font.family: "Inter"
    font.pixelSize: 13
    wrapMode: lines === 1 ? Text.NoWrap : Text.Wrap
    maximumLineCount: lines > 0 ? lines : 100000
    elide: lines > 0 ? Text.ElideRight : Text.ElideNone
}
