import QtQuick
import Corvane.Menu

// The model card's search and Models tab for one agent of the preview model ("harness", by
// default "opencode"), with "search" typed and "sort" ("Name" or "Release date") chosen.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: ({ rows: picker.rows.count, listHeight: picker.listHeight,
                                   sort: picker.sortRaw, noMatches: picker.noMatches,
                                   fades: list.results.scroll.fades })
    implicitWidth: 290 + 24
    implicitHeight: card.height + 24

    ModelPicker {
        id: picker
        companion: view.panel ? view.panel.companion : null
        client: view.fixture.harness || "opencode"
    }
    Rectangle {
        id: card
        x: 12
        y: 12
        width: 290
        height: column.implicitHeight + 16
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        Column {
            id: column
            x: 8
            y: 8
            width: card.width - 16
            spacing: 9
            SelectorSearch {
                width: column.width
                prompt: "Search models"
                text: picker.searchText
                loading: picker.loading
                onEdited: text => picker.searchText = text
                onSubmitted: picker.submit()
            }
            ModelList {
                id: list
                width: column.width
                picker: picker
            }
        }
    }
    Component.onCompleted: {
        if (view.fixture.sort) picker.chooseSort(view.fixture.sort)
        if (view.fixture.search) picker.searchText = view.fixture.search
    }
}
