#pragma once

#include <QColor>
#include <QString>
#include <vector>

// Texts that carry the match marks of a search hit (U+0001 opens, U+0002 closes a matched word).
namespace MarkedText {

struct Run {
    QString text;
    bool hit = false;
    bool operator==(const Run&) const = default;
};

// The text cut at the marks; the marks never appear. A second start keeps highlighting on, an end
// without a start only turns it off, a start without an end highlights the rest.
std::vector<Run> runs(const QString& marked);
QString unmarked(const QString& marked);
// The runs as styled text for a label: every character escaped, so outside text always shows as
// plain text; hits in bold in the hit colour.
QString styled(const QString& marked, const QColor& base, const QColor& hit);

} // namespace MarkedText
