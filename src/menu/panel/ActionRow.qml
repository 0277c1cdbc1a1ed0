import QtQuick
import Corvane.UI
import Corvane.Menu

// The panel's one-line command row (title, optional subtitle, glyph, end text or spinner,
// chevron); the whole row is one hover button. Its rules are ActionRowModel'.
HoverButton {
    id: row

    property string title
    property alias subtitle: rules.subtitle
    property alias symbol: rules.symbol
    // A custom leading glyph; wins over the symbol.
    property Component icon: null
    property alias trailing: rules.trailing
    property alias loading: rules.loading
    property bool chevron: false
    property alias wideHover: rules.wideHover
    property alias compact: rules.compact
    property alias verticalInset: rules.verticalInset
    signal action

    ActionRowModel {
        id: rules
        hasIcon: row.icon !== null
    }

    width: parent ? parent.width : implicitWidth
    horizontalInset: 5
    Accessible.name: row.title
    hoverExpansion: rules.hoverExpansion
    implicitHeight: content.implicitHeight + 2 * rules.verticalPadding
    onClicked: row.action()

    Item {
        id: content
        width: row.width - 2 * row.horizontalInset
        y: rules.verticalPadding
        implicitHeight: Math.max(texts.implicitHeight, 18)
        height: implicitHeight

        Item {
            id: glyph
            width: rules.showsIcon || rules.showsSymbol ? 18 : 0
            height: rules.baselineAligned ? title.height : content.height
            visible: width > 0
            Loader {
                anchors.centerIn: parent
                active: rules.showsIcon
                sourceComponent: row.icon
            }
            Symbol {
                anchors.fill: parent
                visible: rules.showsSymbol
                name: rules.symbol
                pointSize: rules.fontSize
            }
        }
        Column {
            id: texts
            x: glyph.width + (glyph.width > 0 ? 10 : 0)
            width: end.x - x - 4
            anchors.verticalCenter: rules.baselineAligned ? undefined : parent.verticalCenter
            spacing: Metrics.lineSpacing
            PlainText {
                id: title
                width: parent.width
                text: row.title
                font.pixelSize: rules.fontSize
            }
            PlainText {
                width: parent.width
                visible: rules.subtitle !== ""
                text: rules.subtitle
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }
        Row {
            id: end
            x: content.width - width
            height: rules.baselineAligned ? title.height : content.height
            spacing: Metrics.fieldSpacing
            ActivityIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: rules.showsSpinner
                Accessible.name: "Checking"
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                visible: rules.showsTrailing
                text: rules.trailing
                font.pixelSize: rules.fontSize
                color: Colors.mutedText
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.chevron
                width: 14
                height: 14
                name: "chevron.right"
                pointSize: 10
                color: Colors.mutedText
            }
        }
    }
}
