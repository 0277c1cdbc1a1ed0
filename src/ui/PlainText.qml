import QtQuick
import Corvane.UI

// The one label of the views for text from anywhere: always plain text, never markup, in the
// app's typeface at the body size, white unless told otherwise, on one line unless it may wrap.
// Its users set font.pixelSize (a Metrics size), font.weight and color as they need.
Text {
    // Lines it may wrap to; 0: as many as it needs, never cut.
    property int lines: 1

    textFormat: Text.PlainText
    color: Colors.text
    font.family: Typeface.family
    font.pixelSize: Metrics.bodySize
    wrapMode: lines === 1 ? Text.NoWrap : Text.Wrap
    maximumLineCount: lines > 0 ? lines : 100000
    elide: lines > 0 ? Text.ElideRight : Text.ElideNone
}
