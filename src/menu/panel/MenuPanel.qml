import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The panel's body, under the caret strip: the usage area (or the CLI card, the usage-failed
// card or the sign-in row in its place), the restart prompts, the agent and spend rows, the
// group of other agents, the last message, account, connectors, settings and quit. Which rows
// show, in which order and with which spacing is MenuBody's; every row keeps its delegate while
// its key stays.
Column {
    id: panelBody
    required property MenuPanelModel panel
    // Values a render fixture pins over the model's.
    property var pinned: ({})
    readonly property MenuBody model: bodyModel
    readonly property var dump: bodyModel.dump

    // The views built apart, each created with `body` (MenuBody) and `element` (its key, kind,
    // texts and data) set: the usage section; an agent's row group (row, restart rows and
    // update row); the restart banner, the restart-all row and the restart group of agents
    // without a row; the settings side card's content.
    property Component usageSection: Component {
        UsageHistorySection {
            panel: panelBody.panel
            chart: Component { HistorySectionChart {} }
            groupBy: Component { GroupByButton {} }
            rangePicker: Component { RangePicker { companion: panelBody.panel.companion as Companion } }
        }
    }
    property Component harnessRow: Component {
        HarnessRowGroup {
            property MenuBody body
            property var element
            companion: body && body.panel ? body.panel.companion as Companion : null
            harness: !element ? "" : element.info && element.info.harness ? element.info.harness
                                                                           : element.key
        }
    }
    property Component restartNote: Component {
        RestartPrompts {
            property MenuBody body
            property var element
            companion: body && body.panel ? body.panel.companion as Companion : null
            part: "note"
        }
    }
    property Component restartAll: Component {
        RestartPrompts {
            property MenuBody body
            property var element
            companion: body && body.panel ? body.panel.companion as Companion : null
            part: "all"
        }
    }
    property Component restartGroup: Component {
        AgentlessRestarts {
            property MenuBody body
            property var element
            companion: body && body.panel ? body.panel.companion as Companion : null
        }
    }
    property Component settingsCard: Component {
        SettingsCard {
            companion: panelBody.panel ? panelBody.panel.companion as Companion : null
        }
    }

    width: Metrics.menuPanelWidth
    topPadding: bodyModel.top
    bottomPadding: bodyModel.bottom
    leftPadding: bodyModel.side
    rightPadding: bodyModel.side

    MenuBody {
        id: bodyModel
        panel: panelBody.panel
        pinned: panelBody.pinned
    }

    Repeater {
        model: bodyModel.elements
        delegate: Item {
            id: slot
            required property string key
            required property int kind
            // The element's padding above and below.
            required property real above
            required property real below
            required property string text
            required property int count
            required property string problem
            required property bool shortcut
            required property menuBodyElementInfoValue info
            readonly property var element: ({
                key: key, kind: kind, text: text, count: count, problem: problem,
                shortcut: shortcut, info: info
            })

            objectName: "row"
            // The usage section's cards (the donut's Other card) reach down over the rows
            // below: its slot is raised above its siblings, which a z inside it cannot do.
            z: kind === MenuBodyLayout.UsageSection ? 1 : 0
            width: panelBody.width - panelBody.leftPadding - panelBody.rightPadding
            implicitHeight: loader.item ? loader.implicitHeight + above + below : 0
            height: implicitHeight

            Loader {
                id: loader
                y: slot.above
                width: slot.width
                sourceComponent: panelBody.view(slot.kind)
                onLoaded: {
                    if ("body" in item)
                        item.body = bodyModel
                    if ("element" in item)
                        item.element = Qt.binding(() => slot.element)
                }
            }
        }
    }

    function view(kind) {
        switch (kind) {
        case MenuBodyLayout.CLIProblem: return cliProblem
        case MenuBodyLayout.AccountFailed: return accountFailed
        case MenuBodyLayout.UsageFailed: return usageFailed
        case MenuBodyLayout.UsageSection: return panelBody.usageSection
        case MenuBodyLayout.SigningIn: return signingIn
        case MenuBodyLayout.SignIn: return signIn
        case MenuBodyLayout.SignInError: return note
        case MenuBodyLayout.Message: return note
        case MenuBodyLayout.Separator: return separator
        case MenuBodyLayout.RestartNote: return panelBody.restartNote
        case MenuBodyLayout.RestartAll: return panelBody.restartAll
        case MenuBodyLayout.Harness: return panelBody.harnessRow
        case MenuBodyLayout.Source: return source
        case MenuBodyLayout.OtherHarnesses: return otherHarnesses
        case MenuBodyLayout.RestartGroup: return panelBody.restartGroup
        case MenuBodyLayout.Account: return account
        case MenuBodyLayout.Connectors: return connectors
        case MenuBodyLayout.Settings: return settings
        case MenuBodyLayout.Quit: return quit
        }
        return null
    }

    Component {
        id: cliProblem
        CLIProblemCard {}
    }
    Component {
        id: usageFailed
        UsageFailedCard {}
    }
    // A read of the account that failed before any status came: what failed is the message line
    // below; the account may well be signed in.
    Component {
        id: accountFailed
        UsageFailedCard {
            title: "Account unavailable"
            detail: "Couldn't read your account."
            retryName: "Retry reading your account"
        }
    }
    Component {
        id: signingIn
        SigningInRow {}
    }
    Component {
        id: signIn
        ActionRow {
            title: "Sign in to Pelm Corvane"
            subtitle: "Agents keep routing while signed out."
            symbol: "person.crop.circle"
            loading: bodyModel.refreshing
            wideHover: true
            onAction: bodyModel.signIn()
        }
    }
    // The sign-in error under the sign-in row, and the message line.
    Component {
        id: note
        PlainText {
            property var element
            lines: 0
            text: element ? element.text : ""
            font.pixelSize: Metrics.detailSize
            color: Colors.mutedText
        }
    }
    Component {
        id: separator
        FullSeparator {
            bleed: 17
        }
    }
    Component {
        id: source
        SpendRowView {
            property var element
            key: element ? element.key : ""
        }
    }
    Component {
        id: otherHarnesses
        OtherHarnesses {}
    }
    Component {
        id: account
        AccountRow {}
    }
    Component {
        id: connectors
        ActionRow {
            title: "Connectors"
            wideHover: true
            icon: Component {
                LumethLinkIcon {
                    width: 15
                    height: 15
                    lineWidth: 1.25
                }
            }
            Accessible.name: "Connectors"
            onAction: bodyModel.editConnectors()
        }
    }
    Component {
        id: settings
        SettingsRow {
            card: panelBody.settingsCard
        }
    }
    Component {
        id: quit
        ActionRow {
            id: quitRow
            property var element
            title: "Quit"
            symbol: "power"
            wideHover: true
            Accessible.name: "Quit"
            onAction: bodyModel.quit()
            // Command-Q (Ctrl+Q here) quits, except in the onboarding's preview of the panel.
            Shortcut {
                enabled: quitRow.element ? quitRow.element.shortcut : false
                sequence: StandardKey.Quit
                onActivated: bodyModel.quit()
            }
        }
    }
}
