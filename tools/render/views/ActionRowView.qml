import QtQuick
import Corvane.Menu

// Action rows as the fixture lists them ("rows": title, subtitle, symbol, trailing, loading,
// chevron, wideHover, compact, link icon).
Column {
    id: view
    property var fixture: ({})
    readonly property var rows: fixture.rows || [
        { title: "Sign in to Pelm Corvane", subtitle: "Agents keep routing while signed out.",
          symbol: "person.crop.circle", loading: true, wideHover: true },
        { title: "Connectors", icon: "link", wideHover: true },
        { title: "Settings", symbol: "gearshape", chevron: true, wideHover: true },
        { title: "Quit", symbol: "power", wideHover: true }
    ]
    readonly property var dump: rows.map((r, i) => ({ title: r.title, height: repeater.itemAt(i) ? repeater.itemAt(i).height : 0 }))
    width: 288
    padding: 12
    Repeater {
        id: repeater
        model: view.rows
        ActionRow {
            required property var modelData
            width: 264
            title: modelData.title
            subtitle: modelData.subtitle || ""
            symbol: modelData.symbol || ""
            trailing: modelData.trailing || ""
            loading: !!modelData.loading
            chevron: !!modelData.chevron
            wideHover: !!modelData.wideHover
            compact: !!modelData.compact
            icon: modelData.icon ? linkIcon : null
        }
    }
    Component {
        id: linkIcon
        LumethLinkIcon { width: 15; height: 15 }
    }
}
