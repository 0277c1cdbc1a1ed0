#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <ostream>

// Readable failure messages for Qt values. Qt's types live in the global namespace, so these
// are found by argument lookup wherever this header is included.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *out << ']';
}
inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << url.toString(QUrl::FullyEncoded).toStdString();
}
inline void PrintTo(const QPointF& p, std::ostream* out) {
    *out << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSizeF& s, std::ostream* out) {
    *out << s.width() << " x " << s.height();
}
inline void PrintTo(const QRectF& r, std::ostream* out) {
    *out << '(' << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ')';
}
