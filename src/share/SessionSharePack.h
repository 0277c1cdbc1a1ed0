#pragma once

#include "share/SessionShareFailure.h"
#include "share/SharedChat.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <utility>

// The packed chat file a past agent session travels in between two machines.
namespace SessionShare {

using Failure = SessionShareFailure;

// The agents whose sessions can be shared and received.
const QSet<QString>& harnesses();
inline const QString fileExtension = QStringLiteral("corvanechat");
inline constexpr qint64 sizeLimit = 5'000'000;
// A received file never inflates beyond this: a few kilobytes of deflate can expand a
// thousandfold.
inline constexpr qint64 inflateLimit = qint64(256) << 20;

// 0xFF "CCHAT1" LF, then a raw deflate stream of the header's JSON, a line feed and the
// transcript. Throws tooLarge when the file passes sizeLimit.
QByteArray pack(const SharedChat& chat, const QByteArray& transcript);
// pack(), once more with the images left out when the first file is too large; the header
// returned says so.
std::pair<SharedChat, QByteArray> packToFit(const SharedChat& chat, const QByteArray& transcript);
// The header and transcript of a received file; throws unreadable or newer.
std::pair<SharedChat, QByteArray> unpack(const QByteArray& file);

} // namespace SessionShare
