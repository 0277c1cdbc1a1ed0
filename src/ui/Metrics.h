#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The sizes the views share, in pixels, named by role: C++ reads Metrics::name(), QML the
// `Metrics` singleton of Corvane.UI. With Colors and Typeface it is the whole of a view's look:
//
//     import Corvane.UI
//     PlainText { text: rules.label }                    // body size, the app face, Colors.text
//     PlainText { font.pixelSize: Metrics.detailSize; color: Colors.mutedText }
//     Text { font: Typeface.font(Metrics.labelSize, Font.Medium) }  // a Text that is no label
//     Row { spacing: Metrics.itemSpacing }
//     Rectangle { radius: Metrics.fieldRadius; height: Metrics.controlHeight }
//
// A size not in this table is a one-off: leave it a literal, with a comment where it is not plain
// why. A new shared size joins the table under the role it serves, not under its value.
class Metrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Font sizes, from the smallest.
    // Tick labels, badges and footnotes.
    Q_PROPERTY(int footnoteSize READ footnoteSize CONSTANT)
    static constexpr int footnoteSize() { return 9; }
    // Captions under figures, links and hints inside rows.
    Q_PROPERTY(int captionSize READ captionSize CONSTANT)
    static constexpr int captionSize() { return 10; }
    // The secondary line of a row or card; tool tips and keycaps.
    Q_PROPERTY(int detailSize READ detailSize CONSTANT)
    static constexpr int detailSize() { return 11; }
    // A row's label and the panel's buttons.
    Q_PROPERTY(int labelSize READ labelSize CONSTANT)
    static constexpr int labelSize() { return 12; }
    // Running text: the application font and a PlainText left as it is.
    Q_PROPERTY(int bodySize READ bodySize CONSTANT)
    static constexpr int bodySize() { return 13; }
    // Text of the dark windows' pages and their buttons; the command bar's rows.
    Q_PROPERTY(int pageTextSize READ pageTextSize CONSTANT)
    static constexpr int pageTextSize() { return 14; }
    // A pane's title in the command bar, a window's own buttons.
    Q_PROPERTY(int subtitleSize READ subtitleSize CONSTANT)
    static constexpr int subtitleSize() { return 15; }
    // The large figure of a card or chart.
    Q_PROPERTY(int figureSize READ figureSize CONSTANT)
    static constexpr int figureSize() { return 22; }
    // The heading of a dark window's page and the large figures under its illustration.
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)
    static constexpr int titleSize() { return 28; }

    // Spacing between the children of a row, a column or a layout, from the tightest.
    // A separator's thickness.
    Q_PROPERTY(double hairline READ hairline CONSTANT)
    static constexpr double hairline() { return 1; }
    // The lines of one stacked label (a title over its subtitle).
    Q_PROPERTY(double lineSpacing READ lineSpacing CONSTANT)
    static constexpr double lineSpacing() { return 2; }
    // The words of one line: a figure and its unit, a name and its badge.
    Q_PROPERTY(double textSpacing READ textSpacing CONSTANT)
    static constexpr double textSpacing() { return 3; }
    // Inside a small control: a glyph and its label.
    Q_PROPERTY(double tightSpacing READ tightSpacing CONSTANT)
    static constexpr double tightSpacing() { return 4; }
    // The items of a row and the lines of a card: the usual gap.
    Q_PROPERTY(double itemSpacing READ itemSpacing CONSTANT)
    static constexpr double itemSpacing() { return 6; }
    // The groups within a card; the title and glyphs of a button.
    Q_PROPERTY(double groupSpacing READ groupSpacing CONSTANT)
    static constexpr double groupSpacing() { return 8; }
    // The fields of a form and the buttons of a row.
    Q_PROPERTY(double fieldSpacing READ fieldSpacing CONSTANT)
    static constexpr double fieldSpacing() { return 10; }
    // The sections of a page or a pane; the items of a page's cell.
    Q_PROPERTY(double sectionSpacing READ sectionSpacing CONSTANT)
    static constexpr double sectionSpacing() { return 12; }

    // Insets: the room between a surface's edge and what it holds.
    // A card's content from the card's edge.
    Q_PROPERTY(double cardPadding READ cardPadding CONSTANT)
    static constexpr double cardPadding() { return 12; }
    // A row's or cell's text from its edge.
    Q_PROPERTY(double rowInset READ rowInset CONSTANT)
    static constexpr double rowInset() { return 14; }
    // The room around a child panel's card that animates its own size (left, right, below).
    Q_PROPERTY(double cardMargin READ cardMargin CONSTANT)
    static constexpr double cardMargin() { return 24; }

    // Heights.
    // A small control in the panel: a confirm badge, a menu's item, a check row.
    Q_PROPERTY(double controlHeight READ controlHeight CONSTANT)
    static constexpr double controlHeight() { return 24; }
    // A chip or a small button in the command bar and the range picker.
    Q_PROPERTY(double chipHeight READ chipHeight CONSTANT)
    static constexpr double chipHeight() { return 26; }
    // A row of a list or a menu: settings, pickers, workloads.
    Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)
    static constexpr double rowHeight() { return 32; }
    // The buttons of the dark windows' pages.
    Q_PROPERTY(double buttonHeight READ buttonHeight CONSTANT)
    static constexpr double buttonHeight() { return 48; }

    // Corner radii, from the smallest.
    // Bars and tracks of the meters and charts.
    Q_PROPERTY(double barRadius READ barRadius CONSTANT)
    static constexpr double barRadius() { return 3; }
    // Badges, tool tips and the small buttons of a row.
    Q_PROPERTY(double badgeRadius READ badgeRadius CONSTANT)
    static constexpr double badgeRadius() { return 6; }
    // Fields, the panel's buttons and menus over a card.
    Q_PROPERTY(double fieldRadius READ fieldRadius CONSTANT)
    static constexpr double fieldRadius() { return 7; }
    // A row's hover fill and the small cards within the panel.
    Q_PROPERTY(double hoverRadius READ hoverRadius CONSTANT)
    static constexpr double hoverRadius() { return 8; }
    // Pills and chips (half their 18-pixel height); the routing illustration's cards.
    Q_PROPERTY(double pillRadius READ pillRadius CONSTANT)
    static constexpr double pillRadius() { return 9; }
    // The corners of a card: child panels, hover and side cards; the dark windows' cells.
    Q_PROPERTY(double cardRadius READ cardRadius CONSTANT)
    static constexpr double cardRadius() { return 10; }
    // The dark windows' buttons, tiles, cards and the routing illustration's chip.
    Q_PROPERTY(double buttonRadius READ buttonRadius CONSTANT)
    static constexpr double buttonRadius() { return 12; }
    // Chat bubbles and the sign-in prompt's surface.
    Q_PROPERTY(double bubbleRadius READ bubbleRadius CONSTANT)
    static constexpr double bubbleRadius() { return 14; }

    // The pills' control and the group-by button beside it; the range pills' padding is worked
    // out from these (PillRowFit), so both sides read them here.
    // The control's edge to its pills, and the gap between two pills.
    Q_PROPERTY(double pillInset READ pillInset CONSTANT)
    static constexpr double pillInset() { return 2; }
    Q_PROPERTY(double pillGap READ pillGap CONSTANT)
    static constexpr double pillGap() { return 2; }
    // A pill's glyph box (11-point symbols).
    Q_PROPERTY(double pillIconWidth READ pillIconWidth CONSTANT)
    static constexpr double pillIconWidth() { return 13; }
    // The group-by button around its name: insets, chevron and its gap.
    Q_PROPERTY(double groupByChrome READ groupByChrome CONSTANT)
    static constexpr double groupByChrome() { return 4 + 9 + 18 + 4; }

    // The panel surface's width, which its rows and charts fill.
    Q_PROPERTY(double menuPanelWidth READ menuPanelWidth CONSTANT)
    static constexpr double menuPanelWidth() { return 312; }

    // The command bar's card: its width, its input row, list and footer, the height it may grow
    // to in a conversation, and its corners.
    Q_PROPERTY(double commandBarWidth READ commandBarWidth CONSTANT)
    static constexpr double commandBarWidth() { return 680; }
    Q_PROPERTY(double commandBarInputHeight READ commandBarInputHeight CONSTANT)
    static constexpr double commandBarInputHeight() { return 58; }
    Q_PROPERTY(double commandBarListHeight READ commandBarListHeight CONSTANT)
    static constexpr double commandBarListHeight() { return 354; }
    Q_PROPERTY(double commandBarFooterHeight READ commandBarFooterHeight CONSTANT)
    static constexpr double commandBarFooterHeight() { return 38; }
    // The input row and the footer with a hairline below each: the card less its thread or list.
    Q_PROPERTY(double commandBarFrameHeight READ commandBarFrameHeight CONSTANT)
    static constexpr double commandBarFrameHeight() {
        return commandBarInputHeight() + commandBarFooterHeight() + 2 * hairline();
    }
    // The list stage: the frame and the list.
    Q_PROPERTY(double commandBarListStageHeight READ commandBarListStageHeight CONSTANT)
    static constexpr double commandBarListStageHeight() {
        return commandBarFrameHeight() + commandBarListHeight();
    }
    Q_PROPERTY(double commandBarMaxHeight READ commandBarMaxHeight CONSTANT)
    static constexpr double commandBarMaxHeight() { return 640; }
    Q_PROPERTY(double commandBarRadius READ commandBarRadius CONSTANT)
    static constexpr double commandBarRadius() { return 16; }
    // Transparent room around the card inside its window, for the shadow; the card sits a third
    // of it from the window's top.
    Q_PROPERTY(double commandBarMargin READ commandBarMargin CONSTANT)
    static constexpr double commandBarMargin() { return 60; }
    static constexpr double commandBarWindowWidth() {
        return commandBarWidth() + 2 * commandBarMargin();
    }
    static constexpr double commandBarWindowHeight() {
        return commandBarMaxHeight() + 2 * commandBarMargin();
    }
    // A key's label beside its key cap sits this much below the cap's centre.
    Q_PROPERTY(double keyLabelDrop READ keyLabelDrop CONSTANT)
    static constexpr double keyLabelDrop() { return 0.5; }
};
