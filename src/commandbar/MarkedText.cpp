/*
 * Splits marked text into plain and highlighted runs in one pass, and builds styled text from
 * those runs. The marks are gone before the text is escaped, so escaping works on each run's own
 * characters.
 */
#include "commandbar/MarkedText.h"

#include "index/SessionHit.h"

namespace MarkedText {

std::vector<Run> runs(const QString& marked) {
    std::vector<Run> out;
    QString pending;
    bool on = false;
    // Ends the current run. Empty text gives no run, so marks side by side or at either end leave
    // no blank entries.
    auto flush = [&] {
        if (!pending.isEmpty())
            out.push_back({std::exchange(pending, {}), on});
    };
    for (const QChar c : marked) {
        if (c == SessionHit::markStart || c == SessionHit::markEnd) {
            // Must come before the switch, since the gathered text belongs to the old state: "a",
            // start, "b", end, "c" gives a plain, b hit, c plain.
            flush();
            on = c == SessionHit::markStart;
        } else {
            pending += c;
        }
    }
    flush();
    return out;
}

QString unmarked(const QString& marked) {
    QString out = marked;
    out.remove(SessionHit::markStart);
    out.remove(SessionHit::markEnd);
    return out;
}

namespace {

// Every character that could start markup or an entity is written as a number.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The character's code makes a numeric entity, so "<" becomes "&#60;" and cannot open a
        // tag.
        if (c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'')
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else if (c == u'\n')
            out += QStringLiteral("<br>");
        else
            out += c;
    }
    return out;
}

} // namespace

QString styled(const QString& marked, const QColor& base, const QColor& hit) {
    // HexArgb keeps the alpha, so a translucent colour stays translucent.
    QString out = QStringLiteral("<font color=\"%1\">").arg(base.name(QColor::HexArgb));
    for (const Run& run : runs(marked)) {
        if (run.hit)
            out += QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                       .arg(hit.name(QColor::HexArgb), escaped(run.text));
        else
            out += escaped(run.text);
    }
    return out + QStringLiteral("</font>");
}

} // namespace MarkedText
