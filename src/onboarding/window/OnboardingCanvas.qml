import QtQuick
import QtQuick.Window
import Corvane.UI
import Corvane.Onboarding

// The onboarding window's content, back to front: the black fill, the step's page in its column
// under the step dots (or the finish page over the whole window), a hidden copy of the menu
// preview that keeps measuring itself, and the intro while the flow is on its intro step.
Item {
    id: root
    required property OnboardingCanvasModel canvas
    clip: true
    // Each step's page shows from its top, however far the last one was scrolled.
    readonly property url page: canvas.pageSource
    onPageChanged: pageScroller.toTop()

    // On a screen that cuts the page, what the keyboard moves to is scrolled into sight with a
    // margin clear of the fade at the cut, where Tab could land below it out of view.
    readonly property Item focused: Window.activeFocusItem
    onFocusedChanged: Qt.callLater(root.showFocused) // qmllint disable type
    function showFocused() {
        const item = root.focused
        let inside = item
        while (inside && inside !== content)
            inside = inside.parent
        if (!inside || !item.visible || root.canvas.intro)
            return
        const view = pageScroller.contentItem.parent as Flickable
        const shown = item.mapToItem(pageScroller.contentItem, 0, 0, item.width, item.height)
        const margin = 32
        const room = Math.max(0, view.contentHeight - view.height)
        if (shown.y + shown.height + margin > view.contentY + view.height)
            view.contentY = Math.min(room, shown.y + shown.height + margin - view.height)
        else if (shown.y - margin < view.contentY)
            view.contentY = Math.max(0, shown.y - margin)
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.windowBlack
    }

    // A screen too small for the whole page cuts the window: the page keeps its height and
    // scrolls.
    CardScroller {
        id: pageScroller
        anchors.fill: parent
        contentHeight: root.canvas.intro ? 0 : content.height
        surface: Colors.windowBlack
        radius: 0
    }
    // During the intro the window is smaller than the page: the sign-in page is laid out at its
    // full size and only its middle shows.
    Item {
        id: content
        parent: pageScroller.contentItem
        width: root.canvas.intro ? 680 : root.width
        height: root.canvas.intro ? 560 : Math.max(root.height, root.canvas.cutPageHeight)
        x: (root.width - width) / 2
        y: root.canvas.intro ? (root.height - height) / 2 : 0

        Item {
            id: column
            width: root.canvas.finishShown ? content.width : 440
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.canvas.finishShown ? 0 : 32

            StepDots {
                id: dots
                objectName: "stepDots"
                anchors.horizontalCenter: parent.horizontalCenter
                y: root.canvas.connectorsOnly ? 14 : 44
                visible: !root.canvas.finishShown
                current: root.canvas.currentDot
                opacity: root.canvas.dotsShown ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
                Accessible.role: Accessible.StaticText
                Accessible.name: root.canvas.spokenPosition
            }
            PageStack {
                id: pages
                objectName: "pages"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: root.canvas.finishShown ? parent.top : dots.bottom
                anchors.bottom: parent.bottom
                source: root.canvas.pageSource
                properties: ({ canvas: root.canvas })
                duration: root.canvas.stepDuration
            }
        }
    }

    // The one menu preview of the window. Off the menu-bar step it waits here, too small to
    // see, and keeps measuring itself, so the window can size that step before it shows; on
    // the step its page hosts it, so the step never waits for a new copy to be drawn.
    Item {
        id: offstage
        width: 1
        height: 1
        clip: true
        opacity: 0.01
        enabled: false
    }
    MenuBarPreview {
        id: preview
        readonly property Item slot: root.canvas.previewPresent || !pages.current
                                     ? null : (pages.current as MenuBarPage)?.previewSlot ?? null
        parent: slot ? slot : offstage
        page: MenuBarPageModel { canvas: root.canvas }
        menuPreviewSource: root.canvas.menuPreviewSource
        menuPanel: root.canvas.menuPanel
        Accessible.ignored: parent === offstage
        onHeightReported: height => root.canvas.reportMenuPreviewHeight(height)
        // The previewed rows take no hover until the pointer moves over them.
        onSlotChanged: if (slot) HoverKit.armGate()
    }

    Loader {
        anchors.fill: parent
        active: root.canvas.intro
        sourceComponent: IntroOverlay {
            canvas: root.canvas
        }
    }

    WindowButtons {
        visible: root.canvas.lightsVisible
    }
}
