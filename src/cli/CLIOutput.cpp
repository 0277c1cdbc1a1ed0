/*
 * Sorts an installer's printed output into plain lines and JSON error messages, then names the
 * failure from them. The constructor does the sorting once and fills both lists; the queries only
 * read them, so they can be called in any order. diagnostic() works from the plain lines and
 * updateStep() from the error messages, and both favour what was printed last.
 */
#include "cli/CLIOutput.h"

#include "platform/Json.h"
#include "platform/TextTrim.h"

#include <QRegularExpression>

CLIOutput::CLIOutput(const QString& output) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    static const QRegularExpression codes(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    const auto keep = [this](const QString& line) {
        const QString trimmed = trimmedOfSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            text.append(trimmed);
    };
    std::optional<QStringList> block;
    for (QString line : output.split(breaks, Qt::SkipEmptyParts)) {
        line.remove(codes);
        if (!block) {
            // The brace is compared before trimming, so only one alone at the left edge opens a
            // block. The closing one follows the same rule, which keeps the indented "  }" of a
            // nested object inside.
            if (line == QLatin1String("{"))
                block = QStringList{line};
            else
                keep(line);
            continue;
        }
        block->append(line);
        if (line != QLatin1String("}"))
            continue;
        bool structured = false;
        try {
            const Json parsed = Json::parse(block->join(QLatin1Char('\n')).toStdString());
            if (parsed.isObject() && parsed.find("schema_version")) {
                structured = true;
                const Json* error = parsed.find("error");
                const Json* message = error && error->isObject() ? error->find("message") : nullptr;
                if (message && message->isString())
                    errors.append(message->toQString());
            }
        } catch (const JsonError&) {
        }
        // A block that does not parse or has no schema_version is not taken as an error report:
        // its lines go back to the plain text.
        if (!structured)
            for (const QString& kept : *block)
                keep(kept);
        block.reset();
    }
    // Output that ends inside an open block still yields its lines as text.
    if (block)
        for (const QString& kept : *block)
            keep(kept);
}

std::optional<QString> CLIOutput::diagnostic() const {
    for (auto line = text.crbegin(); line != text.crend(); ++line) {
        if (line->startsWith(QLatin1String("curl: (")))
            return *line;
        const QString lowered = line->toLower();
        if (lowered.startsWith(QLatin1String("error:")) ||
            lowered.startsWith(QLatin1String("error "))) {
            // Both prefixes are six characters long: "error: disk full" gives "disk full", while a
            // bare "error:" is returned whole.
            const QString rest = trimmedOfSpacesAndTabs(line->mid(6));
            return rest.isEmpty() ? *line : rest;
        }
    }
    return std::nullopt;
}

bool CLIOutput::isWrapper(const QString& message) {
    return message.startsWith(QLatin1String("Update failed")) ||
           message.startsWith(QLatin1String("Homebrew update failed")) ||
           message.contains(QLatin1String("could not be refreshed"));
}

std::optional<QString> CLIOutput::updateStep() const {
    if (errors.isEmpty())
        return std::nullopt;
    const QString& last = errors.last();
    if (last.startsWith(QLatin1String("Could not check for updates")))
        return QStringLiteral("check");
    if (last.startsWith(QLatin1String("curl is required")))
        return QStringLiteral("curl_missing");
    if (last.startsWith(QLatin1String("brew is required")))
        return QStringLiteral("brew_missing");
    // Tested before the refresh wording, so a message that starts this way and also says "could
    // not be refreshed" counts as "install".
    if (last.startsWith(QLatin1String("Update failed")) ||
        last.startsWith(QLatin1String("Homebrew update failed")))
        return QStringLiteral("install");
    if (last.contains(QLatin1String("could not be refreshed")) ||
        last.startsWith(QLatin1String("Could not refresh")))
        return QStringLiteral("refresh");
    return QStringLiteral("other");
}
