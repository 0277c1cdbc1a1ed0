#pragma once

#include "platform/Json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The header of a shared chat file: which agent's session it is, where it ran on the sender's
// machine and what the sender's index knew of it.
struct SharedChat {
    qint64 version = 1;
    QString harness;
    QString sessionID;
    QString title;
    std::optional<QString> cwd;
    QString home;
    std::optional<QString> branch;
    std::optional<QString> remote;  // normalised origin remote of the repository holding cwd
    std::optional<QString> subpath; // cwd inside that repository, "" at its root
    qint64 turns = 0;
    std::optional<QString> summary;
    std::optional<QString> sender;
    QDateTime sent;
    std::optional<bool> imagesLeftOut;

    bool operator==(const SharedChat&) const = default;

    // One compact JSON object, keys sorted, "/" unescaped, absent fields left out, `sent` as
    // seconds since 1970.
    QByteArray encoded() const;
    // A header's JSON and each of its texts stay within these: a received header comes from
    // outside, and its texts become a folder's name, a transcript line and a row's title.
    static constexpr qsizetype encodedLimit = 64 * 1024;
    static constexpr qsizetype textLimit = 4096;

    // The header of that form; unknown keys are ignored. None when a required key is missing,
    // any key has the wrong type, or the JSON or a text passes its limit.
    static std::optional<SharedChat> decoded(const QByteArray& json);
};
