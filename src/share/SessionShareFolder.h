#pragma once

#include "platform/Environment.h"
#include "share/SharedChat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Where a received chat continues on this machine.
namespace SessionShare {

using FolderTest = std::function<bool(const QString&)>;

// An existing local folder to continue the chat in: the sender's own folder, the same place
// under this home, or a known checkout of the same repository. Folders are accepted only inside
// this home or among the known folders.
std::optional<QString> folder(const SharedChat& chat, const QString& home, const QStringList& known,
                              const FolderTest& exists = {});
// A new dated folder under ~/Documents/Claude or ~/Documents/Codex (or Codex's projectless
// workspace root): the first free name.
QString ownFolder(const SharedChat& chat, const QString& home, const Environment& environment,
                  const QDateTime& now);

} // namespace SessionShare
