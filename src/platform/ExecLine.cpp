/*
 * Writes argument lists as text for two parsers with different escaping rules. A desktop entry is
 * unescaped twice, first as a file value and then as a command line, so desktopExec() applies the
 * two layers in reverse: quoting for each argument, then escapeDesktopValue() over the joined
 * line. systemdExec() needs a single pass.
 */
#include "platform/ExecLine.h"

namespace ExecLine {

namespace {

QString quoteDesktopArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument without quotes would vanish between the joining spaces.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        if (reserved.contains(c))
            needsQuotes = true;
    QString out;
    if (needsQuotes)
        out += QLatin1Char('"');
    for (QChar c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += QLatin1Char('\\');
        // Doubled with or without quotes, since a single "%" would start a field code.
        if (c == '%')
            out += QLatin1Char('%');
        out += c;
    }
    if (needsQuotes)
        out += QLatin1Char('"');
    return out;
}

// The general string escapes of desktop entry values, applied after the quoting.
QString escapeDesktopValue(const QString& value) {
    // Doubles the backslashes that quoting added: the argument a$b is quoted as "a\$b" and leaves
    // here as "a\\$b".
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString desktopExec(const QStringList& arguments, const QStringList& fieldCodes) {
    QStringList parts;
    for (const QString& argument : arguments)
        parts << quoteDesktopArgument(argument);
    // Field codes skip quoteDesktopArgument(), which would turn "%u" into "%%u", but still pass
    // through the value escapes.
    parts << fieldCodes;
    return escapeDesktopValue(parts.join(QLatin1Char(' ')));
}

// For example, 50% $x becomes "50%% $$x", quotes included.
QString systemdExec(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments) {
        QString out = QStringLiteral("\"");
        for (QChar c : argument) {
            // A line break would end the ExecStart line, so a space takes its place.
            if (c == '\\' || c == '"')
                out += QLatin1Char('\\');
            else if (c == '%')
                out += QLatin1Char('%');
            else if (c == '$')
                out += QLatin1Char('$');
            else if (c == '\n')
                c = QLatin1Char(' ');
            out += c;
        }
        parts << out + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace ExecLine
