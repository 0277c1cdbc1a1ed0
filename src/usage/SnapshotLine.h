#pragma once

#include "cli/CLIError.h"
#include "cli/Wire.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One line of the streamed snapshot: a JSON object naming its section, with the section's data
// kept as JSON bytes of its own or the message of its failure.
struct SnapshotLine {
    QString section;
    // The window in days, when "days" is a number with an integral value.
    std::optional<int> days;
    std::optional<QString> harness;
    std::optional<QString> id;
    // "data" written back on its own (a bare number or string too); none when absent or null.
    std::optional<QByteArray> data;
    // "error"."message" when "error" is an object holding a string message.
    std::optional<QString> error;
    // The line exactly as read; what the day cache stores.
    QByteArray raw;

    // None unless the bytes are a JSON object with a string "section".
    static std::optional<SnapshotLine> parse(const QByteArray& bytes);

    // section:days:harness:id, empty parts for missing fields ("usage:7::").
    QString key() const;

    // The line's data as the wire record T; a line without data throws CLIError::failed with
    // status 1 and its message. Data of the wrong shape throws Wire::DecodeError.
    template <typename T> T decode() const {
        if (!data)
            throw CLIError::failed(1, error.value_or(fallbackError));
        return Wire::decode<T>(std::string_view(data->constData(), std::size_t(data->size())));
    }

    // The text a line without data fails with when it carries no message of its own.
    static inline const QString fallbackError = CLIError::genericMessage;
};
