import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The command bar: the thread area, the input row, the result list and the footer, stacked in a
// card whose height follows the stage. Binds to its view model and the model; the keys are the
// controller's.
Item {
    id: root
    required property CommandBarViewModel view
    readonly property CommandBarModel bar: view.bar
    readonly property bool conversation: view.stage === CommandBarViewModel.Conversation
    readonly property bool folded: view.stage === CommandBarViewModel.Folded

    // The session preview, opening with a slight scale from its top edge.
    component PreviewSlot: Loader {
        property bool shown
        active: shown
        sourceComponent: Component {
            SessionPreviewPane {
                preview: root.view.preview
                transformOrigin: Item.Top
                scale: root.view.reduceMotion ? 1 : 0.985
                opacity: root.view.reduceMotion ? 1 : 0
                Component.onCompleted: {
                    scale = 1
                    opacity = 1
                }
                Behavior on scale {
                    NumberAnimation { duration: 140; easing.type: Easing.OutQuad }
                }
                Behavior on opacity {
                    NumberAnimation { duration: 140; easing.type: Easing.OutQuad }
                }
            }
        }
    }

    // A click anywhere outside the card hides the bar.
    MouseArea {
        anchors.fill: parent
        onClicked: root.view.clickedOutside()
    }

    CardShadow {
        anchors.fill: parent
        card: Qt.rect(card.x, card.y, card.width, card.height)
        radius: Metrics.commandBarRadius
    }

    Item {
        id: card
        objectName: "card"
        x: root.view.cardPosition.x
        y: root.view.cardPosition.y
        width: root.view.cardWidth
        height: root.view.barHeight
        clip: true
        Behavior on height {
            enabled: !root.view.reduceMotion && !root.view.reframing
            NumberAnimation {
                duration: root.view.stageDuration
                easing: root.view.stageEasing
            }
        }

        // Clicks on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }
        PanelSurface {
            anchors.fill: parent
            radius: Metrics.commandBarRadius
        }

        Column {
            width: parent.width
            spacing: 0

            // ---- Thread area ----
            // Whatever of the card's moving height the input row, the footer and their lines
            // leave over, so the input row stays inside the card in every frame of a fold or
            // unfold. The thread gives way to a preview and to the send pane, laid over it in
            // that order.
            Item {
                id: threadArea
                objectName: "threadArea"
                width: parent.width
                height: root.view.threadShown ? Math.max(0, card.height - Metrics.commandBarFrameHeight) : 0
                clip: true
                opacity: root.conversation ? 1 : 0
                Behavior on opacity {
                    enabled: !root.view.reduceMotion
                    NumberAnimation {
                        duration: root.view.stageDuration
                        easing: root.view.stageEasing
                    }
                }
                DeepSearchThreadModel {
                    id: thread
                    bar: root.bar
                }
                Item {
                    id: threadContent
                    anchors.fill: parent
                    opacity: root.view.previewShown || root.view.holdsDraft ? 0 : 1
                    visible: opacity > 0
                    Behavior on opacity {
                        enabled: !root.view.reduceMotion
                        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
                    }
                    // Content scrolled under the top edge fades out.
                    FadeMask {
                        anchors.fill: parent
                        fadeTop: 22
                        radius: Metrics.commandBarRadius // the card's top corners
                        // The conversation, its newest message just above the input row; the
                        // bar grows with it, and a selected card scrolls into sight.
                        Flickable {
                            id: messages
                            anchors.fill: parent
                            visible: !thread.empty
                            readonly property real natural: messageColumn.implicitHeight + 25
                            contentHeight: Math.max(height, natural)
                            clip: true
                            onNaturalChanged: root.view.threadHeight = natural
                            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                            Column {
                                id: messageColumn
                                x: 16
                                y: messages.contentHeight - implicitHeight - 9
                                width: messages.width - 32
                                spacing: 10
                                Repeater {
                                    id: messageViews
                                    model: thread.messages
                                    delegate: MessageView {
                                        width: messageColumn.width
                                        reduceMotion: root.view.reduceMotion
                                        onPicked: (rowId) => thread.select(rowId)
                                        onResumed: (rowId) => thread.resume(rowId)
                                    }
                                }
                            }
                            Connections {
                                target: thread
                                function onChanged() {
                                    const owner = messageViews.itemAt(thread.selectionOwner)
                                    if (!owner || thread.selectionOwner === messageViews.count - 1)
                                        return
                                    const top = messageColumn.y + owner.y
                                    if (top < messages.contentY)
                                        messages.contentY = top
                                    else if (top + owner.height > messages.contentY + messages.height)
                                        messages.contentY = top + owner.height - messages.height
                                }
                            }
                        }
                    }
                    Column {
                        visible: thread.empty
                        anchors.centerIn: parent
                        spacing: 7
                        DeepSearchMark {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 26
                            height: 26
                            color: Colors.barMark
                        }
                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Ask about your sessions"
                            font.pixelSize: 14
                            color: Colors.barHeading
                        }
                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            // Two lines of its own, never wrapped or cut.
                            lines: 0
                            wrapMode: Text.NoWrap
                            text: "Deep Search reads them to find the one you mean.\nFollow up to narrow it down or ask what happened in it."
                            lineHeight: 1.15
                            font.pixelSize: 12
                            color: Colors.barSecondary
                        }
                    }
                }
                PreviewSlot {
                    objectName: "threadPreview"
                    anchors.fill: parent
                    shown: root.bar.mode === CommandBarModes.Deep && root.view.previewShown
                }
                SendChatPane {
                    objectName: "sendPane"
                    anchors.fill: parent
                    // Leaving send mode fades the last pane out rather than an empty one.
                    readonly property sendPaneValue live: root.view.sendPane
                    readonly property bool wanted: live.shown
                    property sendPaneValue held
                    onLiveChanged: if (live.shown) held = live
                    Component.onCompleted: if (wanted) held = live
                    pane: wanted ? live : held
                    opacity: wanted ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity {
                        enabled: !root.view.reduceMotion
                        NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
                    }
                    onChoose: (id) => root.bar.sendMode.choosePerson(id)
                }
            }
            Rectangle {
                width: parent.width
                height: threadArea.height > 0 ? Metrics.hairline : 0
                color: Colors.wash(0.09)
            }

            // ---- Input row ----
            Item {
                id: input
                objectName: "inputRow"
                width: parent.width
                height: Metrics.commandBarInputHeight
                Item {
                    id: mark
                    x: 18
                    width: 22
                    height: parent.height
                    Symbol {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        readonly property bool searching: root.view.leadingMark === CommandBarRules.Search
                        visible: searching || root.view.leadingMark === CommandBarRules.Send
                        name: searching ? "magnifyingglass" : "paperplane.fill"
                        pointSize: searching ? 16 : 14
                        color: searching ? Colors.barSecondary : Colors.barGlyph
                    }
                    DeepSearchMark {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        visible: root.view.leadingMark === CommandBarRules.Deep
                        color: Colors.barGlyph
                        working: thread.working
                        reduceMotion: root.view.reduceMotion
                    }
                    SlackMark {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        visible: root.view.leadingMark === CommandBarRules.Slack
                        Accessible.name: "Slack"
                    }
                }
                CommandBarField {
                    id: field
                    objectName: "field"
                    bar: root.bar
                    // The send prefix pulls the field 5 closer.
                    x: prefix.visible ? prefix.x + prefix.width + 12 - 5 : prefix.x
                    y: -1
                    width: trailing.x - x - 12
                    height: Metrics.commandBarInputHeight
                    size: root.view.fieldSize
                    showsCaret: !root.view.sentToSlack
                }
                PlainText {
                    id: prompt
                    objectName: "prompt"
                    x: field.x + 2
                    y: 1
                    height: Metrics.commandBarInputHeight
                    verticalAlignment: Text.AlignVCenter
                    visible: root.bar.query === ""
                    text: root.view.prompt
                    font.pixelSize: root.view.fieldSize
                    color: root.view.sentToSlack ? Colors.barText
                                                 : Colors.barTertiary
                }
                // What is sent and to whom, over the field's leading edge.
                Row {
                    id: prefix
                    objectName: "sendPrefix"
                    readonly property sendPrefixValue send: root.view.sendPrefix
                    x: mark.x + mark.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    // It fades in; leaving send mode takes it away in one step, the prompt and
                    // query of the next mode showing in the same frame (a fading prefix would
                    // stand beside them, or empty with the draft).
                    visible: send.shown
                    opacity: send.shown ? 1 : 0
                    Behavior on opacity {
                        enabled: !root.view.reduceMotion
                        NumberAnimation { duration: 120 }
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Send"
                        font.pixelSize: root.view.fieldSize
                        color: Colors.barSecondary
                    }
                    ChatBadge {
                        z: 1 // its card rises over the neighbours
                        anchors.verticalCenter: parent.verticalCenter
                        badge: prefix.send
                        detailed: prefix.send.detailed
                        reduceMotion: root.view.reduceMotion
                        onHover: (over) => root.bar.sendMode.hoverChat(over)
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "to"
                        font.pixelSize: root.view.fieldSize
                        color: Colors.barSecondary
                    }
                    RecipientChip {
                        id: chip
                        anchors.verticalCenter: parent.verticalCenter
                        // A long name leaves the field the room of its prompt before the
                        // trailing hint.
                        maximumWidth: trailing.x - 12 - prefix.x - x - (12 - 5) - prompt.implicitWidth - 4
                        label: prefix.send.chip
                        reduceMotion: root.view.reduceMotion
                    }
                }
                Row {
                    id: trailing
                    x: parent.width - 18 - width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.itemSpacing
                    visible: root.view.trailingKey !== ""
                    opacity: visible ? 1 : 0
                    Behavior on opacity {
                        NumberAnimation { duration: 120 }
                    }
                    // Deep Search's tab reads label first; the other hints key first.
                    PlainText {
                        visible: root.view.trailingKey === "\u21e5"
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: Metrics.keyLabelDrop
                        text: root.view.trailingLabel
                        font.pixelSize: Metrics.labelSize
                        color: Colors.barSecondary
                    }
                    Keycap {
                        visible: root.view.trailingKey === "\u21e5"
                        key: root.view.trailingKey
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Hint {
                        visible: root.view.trailingKey !== "\u21e5"
                        key: root.view.trailingKey
                        label: root.view.trailingLabel
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: Metrics.hairline
                color: Colors.wash(0.09)
            }

            // ---- List area ----
            Item {
                id: listArea
                objectName: "listArea"
                width: parent.width
                height: root.view.listHeight
                // Not while the card folds away from a conversation or the send pane: the
                // list comes back with the list stage, not under the folding pane.
                visible: !root.view.threadShown
                clip: true
                Item {
                    width: parent.width
                    height: parent.height
                    y: root.folded ? -listArea.height : 0
                    opacity: root.folded ? 0.4 : 1
                    Behavior on y {
                        enabled: !root.view.reduceMotion
                        NumberAnimation {
                            duration: root.view.stageDuration
                            easing: root.view.stageEasing
                        }
                    }
                    ListView {
                        id: list
                        objectName: "list"
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        clip: true
                        opacity: root.view.previewShown ? 0 : 1
                        spacing: 1
                        boundsBehavior: Flickable.StopAtBounds
                        header: Item {
                            width: 1
                            height: 5
                        }
                        model: root.view.rows
                        delegate: Column {
                            id: entry
                            required property int index
                            required property string key
                            required property string title
                            required property string detail
                            required property string harness
                            required property bool running
                            required property bool offer
                            required property string folder
                            required property string age
                            required property string heading
                            width: ListView.view.width
                            PlainText {
                                visible: entry.heading !== ""
                                leftPadding: 12
                                topPadding: entry.index === 0 ? 6 : 12
                                bottomPadding: 4
                                text: entry.heading
                                font.pixelSize: 11
                                font.letterSpacing: 0.5
                                color: Colors.barTertiary
                            }
                            SessionRow {
                                width: parent.width
                                harness: entry.harness
                                title: entry.title
                                detail: entry.detail
                                running: entry.running
                                offer: entry.offer
                                folder: entry.folder
                                age: entry.age
                                selected: entry.key === root.bar.selection
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.bar.selection = entry.key
                                    onDoubleClicked: root.view.resumeRow(entry.key)
                                }
                            }
                        }
                        // New rows on top show the top of the list; a selection that
                        // scrolled out with that gives way to the lead row.
                        function toTop() {
                            positionViewAtBeginning()
                            const at = root.view.rowOf(root.bar.selection)
                            if (at < 0)
                                return
                            const shown = itemAtIndex(at)
                            if (!shown || shown.y < contentY || shown.y + shown.height > contentY + height)
                                root.view.selectLeadRow()
                        }
                        function follow() {
                            const at = root.view.rowOf(root.bar.selection)
                            if (at < 0)
                                return
                            if (at === 0 || at === root.view.leadRow)
                                positionViewAtBeginning()
                            else
                                positionViewAtIndex(at, ListView.Contain)
                        }
                        // This qmllint takes Qt.callLater for a QJSValue property.
                        Connections {
                            target: root.bar
                            function onSelectionChanged() { Qt.callLater(list.follow) } // qmllint disable type
                        }
                        Connections {
                            target: root.view
                            function onFirstRowChanged() { Qt.callLater(list.toTop) } // qmllint disable type
                        }
                    }
                    // A list cut short by a small screen shows that it scrolls on.
                    ScrollCue {
                        anchors.fill: list
                        view: list
                        visible: root.view.listCutShort && (below || above)
                        opacity: list.opacity
                    }
                    Column {
                        visible: root.view.listEmpty
                        y: 110
                        width: parent.width
                        spacing: Metrics.itemSpacing
                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: root.view.emptyHeadline
                            font.pixelSize: 14
                            color: Colors.barEmphasis
                        }
                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.view.emptyLine !== ""
                            text: root.view.emptyLine
                            font.pixelSize: 12
                            color: Colors.barSecondary
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.view.emptyTabHint
                            spacing: Metrics.itemSpacing
                            PlainText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Press"
                                font.pixelSize: 12
                                color: Colors.barSecondary
                            }
                            Keycap {
                                key: "\u21e5"
                            }
                            PlainText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "to ask Deep Search instead"
                                font.pixelSize: 12
                                color: Colors.barSecondary
                            }
                        }
                    }
                    PreviewSlot {
                        objectName: "listPreview"
                        anchors.fill: parent
                        shown: root.bar.mode !== CommandBarModes.Deep && root.view.previewShown
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: root.conversation ? 0 : Metrics.hairline
                color: Colors.wash(0.09)
            }

            // ---- Footer ----
            Item {
                id: footer
                objectName: "footer"
                width: parent.width
                height: Metrics.commandBarFooterHeight
                Row {
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Repeater {
                        model: root.view.footerHints
                        Item {
                            id: hintItem
                            required property keyHint modelData
                            width: modelData.key === "" ? notice.width : keyed.width
                            height: modelData.key === "" ? notice.height : 20
                            // A notice is a sentence: it takes a second line of the footer
                            // rather than lose its middle.
                            PlainText {
                                id: notice
                                objectName: "footerNotice"
                                visible: hintItem.modelData.key === ""
                                width: Math.min(implicitWidth,
                                                footer.width - 2 * 18 - 16 - countLabel.width)
                                anchors.verticalCenter: parent.verticalCenter
                                text: hintItem.modelData.label
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: Metrics.labelSize
                                color: Colors.barEmphasis
                            }
                            Hint {
                                id: keyed
                                visible: hintItem.modelData.key !== ""
                                key: hintItem.modelData.key
                                label: hintItem.modelData.label
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: hintItem.modelData.sends
                                onClicked: root.bar.sendMode.enter()
                            }
                        }
                    }
                }
                PlainText {
                    id: countLabel
                    x: parent.width - 18 - width
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.view.countText
                    font.pixelSize: Metrics.labelSize
                    color: Colors.barTertiary
                }
            }
        }
    }

    Rectangle {
        x: card.x
        y: card.y
        width: card.width
        height: card.height
        radius: Metrics.commandBarRadius
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(0.1)
    }
}
