#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Codex transcripts from another machine, made to read as this machine's Codex writes them.
namespace SessionShare {

// The header line without its history paging fields, with a new session id when given.
QByteArray stripCodexPagination(const QByteArray& line,
                                const std::optional<QString>& sessionID = std::nullopt);
// The older user and agent message events added after each completed message item of a
// transcript that has only the newer form.
QByteArray backfillLegacyCodexMessages(const QByteArray& transcript);

} // namespace SessionShare
