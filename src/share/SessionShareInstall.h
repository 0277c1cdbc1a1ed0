#pragma once

#include "index/IndexedSession.h"
#include "platform/Environment.h"
#include "share/SharedChat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Installing a received chat as a new local session of its agent.
namespace SessionShare {

// Writes the transcript as a new session of the chat's agent, continuing in `folder` (created
// when missing), and returns that session. Throws unsupported, noFolder or a file error.
IndexedSession install(const SharedChat& chat, const QByteArray& transcript, const QString& folder,
                       const QString& home, const Environment& environment, const QDateTime& now);

QString claudeFolderName(const QString& path);
QString uuid7(const QDateTime& date);
// Every occurrence of `find` replaced, scanning on after each replacement.
QByteArray replacing(const QByteArray& bytes, const QString& find, const QString& with);

} // namespace SessionShare
