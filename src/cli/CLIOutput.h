#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The installer's mixed output: plain lines and the messages of its JSON error blocks.
struct CLIOutput {
    QStringList text;   // kept plain lines, trimmed, none empty
    QStringList errors; // messages of the error blocks, in output order

    explicit CLIOutput(const QString& output);

    // The line that best says what went wrong ("curl: (…)" or the cause of an "error:" line).
    std::optional<QString> diagnostic() const;
    // The code of the step that failed, from the last error message.
    std::optional<QString> updateStep() const;
    // Messages that only wrap the real cause.
    static bool isWrapper(const QString& message);
};
