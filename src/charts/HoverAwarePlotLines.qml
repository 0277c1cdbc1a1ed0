import QtQuick
import Corvane.UI
import Corvane.Charts

// The history plot with its total line's end dot hidden while a day is hovered (`hover`, the
// chart's hovered-day box).
HistoryPlotView {
    property Flag hover: null
    totalDotHidden: hover !== null && hover.value !== undefined && hover.value !== null
}
