import QtQuick
import Corvane.UI
import Corvane.Menu

// An agent's model card: the search bar, the Workloads and Models pills, and the tab shown.
Column {
    id: view
    required property ModelCard card
    spacing: 9

    SelectorSearch {
        width: view.width
        prompt: view.card.prompt
        text: view.card.searchText
        loading: view.card.loading
        onEdited: text => view.card.searchText = text
        onSubmitted: view.card.submit()
    }
    PillControl {
        width: view.width
        items: ["workloads", "models"]
        labels: ["Workloads", "Models"]
        selection: view.card.tab
        horizontalPadding: 10
        minWidth: 0
        pillHeight: 26
        fill: true
        Accessible.name: "Show workloads or models"
        onSelected: item => view.card.chooseTab(item)
    }
    WorkloadList {
        visible: view.card.tab === "workloads"
        width: view.width
        picker: view.card.workloads
        onCreateWorkload: view.card.createWorkload()
    }
    ModelList {
        visible: view.card.tab === "models"
        width: view.width
        picker: view.card.models
    }
}
