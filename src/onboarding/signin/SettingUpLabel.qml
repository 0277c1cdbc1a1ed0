import QtQuick
import Corvane.UI
import Corvane.Onboarding

// "Setting up" with three dots that appear one by one, a new one every 0.4 s, from none to
// three; hidden dots keep their room so the label never changes width.
Row {
    id: label
    // Whose dots show (0 to 3), read every 0.4 s; none shows none.
    property SignInStepModel signIn: null
    property font font: Typeface.pelm(14)
    property color color: Colors.glassHeading
    property int dots: signIn ? signIn.dots() : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Setting up"

    Timer {
        interval: 400
        running: label.visible
        repeat: true
        triggeredOnStart: true
        onTriggered: label.dots = label.signIn ? label.signIn.dots() : 0
    }
    Text {
        text: "Setting up"
        textFormat: Text.PlainText
        font: label.font
        color: label.color
    }
    Repeater {
        model: 3
        Text {
            required property int index
            text: "."
            textFormat: Text.PlainText
            font: label.font
            color: label.color
            opacity: index < label.dots ? 1 : 0
        }
    }
}
