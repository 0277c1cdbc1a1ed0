#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <ostream>

// Readable failure messages for Qt values in these tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << url.toString(QUrl::FullyEncoded).toStdString();
}
