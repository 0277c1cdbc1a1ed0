import QtQuick
import Corvane.UI
import Corvane.Workload

// The inputs of the draft's strategy, one section at a time: the Vivizavovo pair, the
// classifier's cards, the benchmark weights or the fallback list, or the load error with Retry.
// Every element is 10 points from the next.
Column {
    id: fields
    required property WorkloadEditorModel model
    readonly property WorkloadFieldsModel fieldsRules: rules
    // What a card or row reads in the moment between its entry going and the card going.
    property candidateEntry noCandidate
    property fallbackEntry noFallback
    width: 464
    spacing: Metrics.fieldSpacing

    WorkloadFieldsModel {
        id: rules
        model: fields.model
    }

    // The catalog the strategy needs failed to load.
    RetryRow {
        visible: rules.section === WorkloadFieldsModel.Error
        width: fields.width
        text: rules.modelsNote
        font: Typeface.pelm(Metrics.bodySize)
        color: Colors.muted
        onRetry: rules.retry()
    }

    Loader {
        active: rules.section === WorkloadFieldsModel.Vivizavovo
        visible: active
        width: fields.width
        sourceComponent: Row {
            spacing: Metrics.fieldSpacing
            Repeater {
                model: [{caption: "Capable", capable: true}, {caption: "Efficient", capable: false}]
                Cell {
                    id: cell
                    required property var modelData
                    width: (464 - 10) / 2
                    Column {
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        PlainText {
                            text: cell.modelData.caption
                            font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                            color: Colors.faint
                        }
                        ModelChooser {
                            width: parent.width
                            fills: true
                            loading: rules.modelsPending
                            config: cell.modelData.capable ? rules.capable
                                                                        : rules.efficient
                            onPick: id => cell.modelData.capable ? rules.pickCapable(id)
                                                                              : rules.pickEfficient(id)
                        }
                    }
                }
            }
        }
    }

    Loader {
        active: rules.section === WorkloadFieldsModel.Classifier
        visible: active
        width: fields.width
        sourceComponent: Column {
            spacing: Metrics.fieldSpacing
            // Cards in pairs; each element reaches 32 points past both sides of the column.
            Repeater {
                model: Math.ceil(rules.candidates.length / 2)
                Item {
                    id: pair
                    required property int index
                    width: 464
                    height: cards.height
                    Row {
                        id: cards
                        x: -32
                        width: 528
                        spacing: Metrics.fieldSpacing
                        Repeater {
                            model: Math.min(2, rules.candidates.length - 2 * pair.index)
                            CandidateCard {
                                id: card
                                required property int index
                                readonly property int position: 2 * pair.index + index
                                readonly property candidateEntry candidate: rules.candidates[position] ?? fields.noCandidate
                                width: (528 - 10) / 2
                                isDefault: candidate.isDefault
                                rule: candidate.rule
                                removeLabel: candidate.removeLabel
                                onRuleEdited: text => rules.setRule(card.position, text)
                                onRemove: rules.removeCandidate(card.position)
                                chooser: ModelChooser {
                                    width: parent.width
                                    height: 34
                                    fills: true
                                    boxed: true
                                    loading: rules.modelsPending
                                    config: card.candidate.chooser
                                    onPick: id => rules.pickCandidate(card.position, id)
                                }
                            }
                        }
                    }
                }
            }
            Item {
                visible: rules.canAddCandidate
                width: 464
                height: 38
                ModelChooser {
                    x: -32
                    width: 528
                    adds: true
                    loading: rules.modelsPending
                    config: rules.candidateAdd
                    onPick: id => rules.addCandidate(id)
                }
            }
            Item {
                width: 464
                height: hint.height
                PlainText {
                    id: hint
                    x: -30
                    width: 524
                    topPadding: 2
                    lines: 0
                    text: "The first model handles everything the others don't. Describe when to use each of the rest."
                    font: Typeface.pelm(Metrics.detailSize)
                    color: Colors.faint
                }
            }
        }
    }

    Loader {
        active: rules.section === WorkloadFieldsModel.Benchmark
        visible: active
        width: fields.width
        sourceComponent: Column {
            spacing: Metrics.fieldSpacing
            Item {
                visible: rules.benchmarkState === WorkloadFieldsModel.Ready
                         && rules.weightRows.count > 0
                width: 464
                height: rules.weightRows.count * 62 - 10
                Repeater {
                    model: rules.weightRows
                    WeightRow {
                        required property int position
                        y: position * 62
                        Behavior on y {
                            NumberAnimation {
                                duration: 300
                                easing.type: Easing.InOutQuad
                            }
                        }
                        onAsk: v => rules.setWeight(position, v)
                        onReleased: rules.releaseWeights()
                        onRemove: rules.removeBenchmark(position)
                    }
                }
            }
            ModelChooser {
                visible: rules.benchmarkState === WorkloadFieldsModel.Ready && rules.canAddBenchmark
                width: 464
                adds: true
                config: rules.benchmarkAdd
                onPick: id => rules.addBenchmark(id)
            }
            RetryRow {
                visible: rules.benchmarkState === WorkloadFieldsModel.Failed
                width: 464
                text: rules.benchmarkError
                font: Typeface.pelm(Metrics.labelSize)
                color: Colors.problem
                onRetry: rules.retry()
            }
            ModelChooser {
                visible: rules.benchmarkState === WorkloadFieldsModel.Loading
                width: 464
                adds: true
                loading: true
                config: rules.benchmarkLoading
            }
        }
    }

    Loader {
        active: rules.section === WorkloadFieldsModel.ModelList
        visible: active
        width: fields.width
        sourceComponent: Column {
            spacing: Metrics.fieldSpacing
            Repeater {
                model: rules.fallbacks.length
                GutterRow {
                    id: fallback
                    required property int index
                    readonly property fallbackEntry entry: rules.fallbacks[index] ?? fields.noFallback
                    label: entry.removeLabel
                    onRemove: rules.removeFallback(index)
                    Item {
                        width: 464 - 28
                        height: 50
                        PlainText {
                            width: 96
                            anchors.verticalCenter: parent.verticalCenter
                            text: fallback.entry.label
                            font: Typeface.pelm(Metrics.bodySize)
                            color: Colors.muted
                        }
                        ModelChooser {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            // Clear of the label beside it.
                            width: Math.min(implicitWidth, parent.width - 96 - 8)
                            loading: rules.modelsPending
                            config: fallback.entry.chooser
                            onPick: id => rules.pickFallback(fallback.index, id)
                        }
                    }
                }
            }
            ModelChooser {
                width: 464
                adds: true
                loading: rules.modelsPending
                config: rules.fallbackAdd
                onPick: id => rules.addFallback(id)
            }
        }
    }
}
