/*
 * Walks a document line by line and collects its one-line string assignments into a map. parse
 * takes views of the text from lines, gives headers and assignments to key and values to quoted,
 * and both return the text left after the part they read. Two things carry over from line to line:
 * the table path in force and the delimiter of an open multi-line string. Unreadable input raises
 * no error; the helpers return nullopt and parse goes on with the next line.
 */
#include "sessions/TOMLStrings.h"

#include <optional>

namespace TOMLStrings {

namespace {

bool isBlank(QChar c) {
    return c == ' ' || c == '\t';
}

QStringView dropBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.mid(i);
}

struct Decoded {
    QString value;
    QStringView rest;
};

// Reads one string that must begin at the first character, so callers drop blanks beforehand. A
// missing closing quote or an unknown escape gives nullopt.
std::optional<Decoded> quoted(QStringView text) {
    if (text.isEmpty() || (text[0] != '"' && text[0] != '\''))
        return std::nullopt;
    if (text[0] == '\'') {
        const qsizetype close = text.indexOf('\'', 1);
        if (close < 0)
            return std::nullopt;
        // Backslashes stay literal in single quotes. For 'ab' the closing quote is at 3, so the
        // value is the two characters from 1 and the rest starts at 4.
        return Decoded{text.mid(1, close - 1).toString(), text.mid(close + 1)};
    }
    QString value;
    qsizetype i = 1;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == '"')
            return Decoded{value, text.mid(i + 1)};
        if (c != '\\') {
            value += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        const QChar e = text[i + 1];
        if (e == 'n') {
            value += '\n';
        } else if (e == 't') {
            value += '\t';
        } else if (e == '"' || e == '\\') {
            value += e;
        } else if (e == 'u' || e == 'U') {
            const int width = e == 'u' ? 4 : 8;
            if (i + 2 + width > text.size())
                return std::nullopt;
            const QStringView digits = text.mid(i + 2, width);
            // Only hexadecimal digits: a sign is not accepted.
            for (QChar d : digits)
                if (!((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))
                    return std::nullopt;
            bool ok = false;
            const uint code = digits.toString().toUInt(&ok, 16);
            // Surrogates and numbers above 0x10FFFF are no Unicode scalar values, so the whole
            // string is refused.
            if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return std::nullopt;
            const char32_t scalar = code;
            value += QString::fromUcs4(&scalar, 1);
            i += 2 + width;
            continue;
        } else {
            return std::nullopt;
        }
        i += 2;
    }
    return std::nullopt;
}

struct Key {
    QStringList path;
    QStringView rest;
};

// Reads a dotted key and leaves the terminator as the first character of rest, so callers step
// over it with mid(1). The key a . "b.c" has two segments, since a dot inside quotes doesn't
// split.
std::optional<Key> key(QStringView text, QChar terminator) {
    QStringList segments;
    for (;;) {
        text = dropBlanks(text);
        if (text.isEmpty())
            return std::nullopt;
        if (text[0] == '"' || text[0] == '\'') {
            auto segment = quoted(text);
            if (!segment)
                return std::nullopt;
            segments << segment->value;
            text = segment->rest;
        } else {
            qsizetype n = 0;
            while (n < text.size() &&
                   (text[n].isLetterOrNumber() || text[n] == '_' || text[n] == '-'))
                ++n;
            if (n == 0)
                return std::nullopt;
            segments << text.left(n).toString();
            text = text.mid(n);
        }
        text = dropBlanks(text);
        if (text.isEmpty())
            return std::nullopt;
        if (text[0] == '.') {
            text = text.mid(1);
            continue;
        }
        if (text[0] == terminator)
            return Key{segments, text};
        return std::nullopt;
    }
}

bool endsClean(QStringView rest) {
    rest = dropBlanks(rest);
    return rest.isEmpty() || rest[0] == '#';
}

// The views point into the document, which has to outlive them. CRLF yields an additional empty
// line, which parse passes over.
QList<QStringView> lines(const QString& document) {
    QList<QStringView> out;
    const QStringView text(document);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) {
            out << text.mid(start, i - start);
            start = i + 1;
        }
    }
    out << text.mid(start);
    return out;
}

} // namespace

Values parse(const QString& document) {
    Values values;
    // An empty path is the root table; nullopt means assignments are skipped until the next
    // readable header.
    std::optional<QStringList> table = QStringList();
    QString openDelimiter;
    for (QStringView line : lines(document)) {
        if (!openDelimiter.isEmpty()) {
            // The rest of the closing line is dropped along with the string.
            if (line.contains(openDelimiter))
                openDelimiter.clear();
            continue;
        }
        line = dropBlanks(line);
        // Has to come before the single bracket test, which would match these lines too.
        if (line.startsWith(u"[[")) {
            table.reset();
            continue;
        }
        if (line.startsWith(u"[")) {
            auto header = key(line.mid(1), ']');
            if (header && endsClean(header->rest.mid(1)))
                table = header->path;
            else
                table.reset();
            continue;
        }
        if (!table)
            continue;
        auto name = key(line, '=');
        if (!name)
            continue;
        QStringView value = dropBlanks(name->rest.mid(1));
        if (value.startsWith(u"\"\"\"") || value.startsWith(u"'''")) {
            const QString delimiter = value.left(3).toString();
            // A string closed on its own line must not leave a delimiter open, or the lines after
            // it would be swallowed.
            if (!value.mid(3).contains(delimiter))
                openDelimiter = delimiter;
            continue;
        }
        auto decoded = quoted(value);
        if (!decoded || !endsClean(decoded->rest))
            continue;
        // Under [a.b], the line c = "x" is stored as {a, b, c}. A repeated key keeps its last
        // value.
        values[*table + name->path] = decoded->value;
    }
    return values;
}

} // namespace TOMLStrings
