import QtQuick

// The one label of the panel for text from anywhere: always plain text, never markup, in the
// bundled typeface, white unless told otherwise, on one line.
Text {
    textFormat: Text.PlainText
    color: "white"
    font.family: "Inter"
    font.pixelSize: 13
    maximumLineCount: 1
    elide: Text.ElideRight
}
