#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

// Reads a small file that only its owner (root, in the product) may have written: a regular file
// reached without symbolic links, owned by the expected user and not writable by group or
// others, in folders held the same way up to the top, opened without following links and checked
// to be the very file that was inspected. Any doubt makes the file untrusted; only a missing file
// is reported as missing.
namespace TrustedFile {

struct Rules {
    uid_t owner = 0;
    // The last folder of the parent chain that is checked ("/" in the product; a test folder in
    // tests, whose own parents are not ours).
    QString top = QStringLiteral("/");
    qint64 minimumSize = 1;
    qint64 maximumSize = 4096;
    // Runs between the first inspection and the open; lets tests swap the file.
    std::function<void()> beforeOpen;
};

enum class Outcome { Missing, Untrusted, Read };

struct Result {
    Outcome outcome = Outcome::Untrusted;
    QByteArray bytes;
};

Result read(const QString& path, const Rules& rules);

} // namespace TrustedFile
