#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string_view>

// Another program's transcript file, read with plain reads and never mapped: the agent may cut
// it at any moment (a rewrite, `: > f`, a checkout), and touching a mapped page past the new end
// kills the reader with SIGBUS. Only regular files are read, opened without waiting (a FIFO named
// like a transcript would hold the thread for good, a device never ends), and only up to the size
// they had when opened; a file that shrinks meanwhile is unreadable.
namespace TranscriptFile {

using Line = std::function<void(std::string_view line, std::size_t room)>;

// The file's lines in order, without their line feeds (empty ones too), read piece by piece so
// that memory stays near the longest line whatever the file's size. A line longer than
// `lineCap` is skipped. `room` counts the readable bytes from the line's start: at least the
// line and simdjson's padding. False when the file cannot be read or shrank; lines handed over
// before that are the caller's to drop.
bool lines(const QString& path, std::size_t lineCap, const Line& each);

} // namespace TranscriptFile
