/*
 * Draws two strings as one line that is elided as a whole and then split back into coloured runs.
 * Every property change emits textChanged, which measures the full line anew and schedules a
 * repaint. paint takes the line cut to the present width from shown() and lets runs() assign its
 * characters to lead or tail.
 */
#include "menu/agents/TwoToneText.h"

#include <QFontMetricsF>
#include <QPainter>

TwoToneText::TwoToneText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &TwoToneText::textChanged, this, [this] {
        measure();
        update();
    });
}

void TwoToneText::measure() {
    const QFontMetricsF metrics(font_);
    // Measures the uncut line and rounds up, since a width a fraction too small would make shown()
    // cut it.
    setImplicitSize(std::ceil(metrics.horizontalAdvance(lead_ + tail_)),
                    std::ceil(metrics.height()));
}

void TwoToneText::geometryChange(const QRectF& next, const QRectF& last) {
    QQuickPaintedItem::geometryChange(next, last);
    // The cut depends on the width alone, so a new height needs no signal. The measuring this sets
    // off may change the width once more, but settles because the same text gives the same size.
    if (next.width() != last.width())
        emit textChanged();
}

QString TwoToneText::shown() const {
    return QFontMetricsF(font_).elidedText(lead_ + tail_,
                                           middle_ ? Qt::ElideMiddle : Qt::ElideRight, width());
}

std::vector<TwoToneText::Run> TwoToneText::runs(const QString& lead, const QString& tail,
                                                const QString& cut) {
    const QString whole = lead + tail;
    std::vector<Run> out;
    auto add = [&](const QString& text, bool fromLead) {
        if (text.isEmpty())
            return;
        // Joins neighbours of one colour, so paint draws whole runs rather than single characters.
        if (!out.empty() && out.back().lead == fromLead)
            out.back().text += text;
        else
            out.push_back({text, fromLead});
    };
    // Characters of the cut line keep the colour of their place in the whole line: the kept
    // start counts from the front, the kept end from the back, the ellipsis takes the colour
    // of the first character it stands for.
    const qsizetype mark = cut == whole ? -1 : cut.indexOf(QChar(0x2026));
    // With lead "abc", tail "defgh" and cut "ab…gh", mark and head are 2 and end is 2. The
    // ellipsis stands at index 2, below 3, so it is the lead's; "g" maps to 8 - 2 + 0 = 6, the
    // tail's. The runs are "ab…" and "gh".
    const qsizetype head = mark < 0 ? cut.size() : mark;
    for (qsizetype i = 0; i < head; ++i)
        add(cut.mid(i, 1), i < lead.size());
    if (mark < 0)
        return out;
    add(cut.mid(mark, 1), head < lead.size());
    const qsizetype end = cut.size() - mark - 1;
    for (qsizetype i = 0; i < end; ++i)
        add(cut.mid(mark + 1 + i, 1), whole.size() - end + i < lead.size());
    return out;
}

void TwoToneText::paint(QPainter* painter) {
    painter->setFont(font_);
    const QFontMetricsF metrics(font_);
    double x = 0;
    // drawText takes the baseline, not the top: in a height of 20, a font 16 high with ascent 12
    // gets 2 + 12 = 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const Run& run : runs(lead_, tail_, shown())) {
        painter->setPen(run.lead ? leadColor_ : tailColor_);
        painter->drawText(QPointF(x, baseline), run.text);
        x += metrics.horizontalAdvance(run.text);
    }
}
