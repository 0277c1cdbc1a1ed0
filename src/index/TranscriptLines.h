#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <simdjson.h>
#include <string_view>
#include <vector>

// The JSON-lines scan used by the transcript readers: lines are cut in place, only lines that
// hold a marker are parsed, with one reused parser; the objects handed out live until the next
// line is parsed. Lines are never copied unless the buffer lacks the parser's padding.
namespace TranscriptLines {

using Each = std::function<void(const simdjson::dom::object&)>;

// A line longer than this is skipped as unreadable: parsing it would take several times its
// size in memory, and no transcript line worth indexing comes near it.
inline constexpr std::size_t lineCap = std::size_t(64) << 20;

void scan(const QByteArray& bytes, const std::vector<QByteArray>& markers, const Each& each);

// Calls `line` with every line of two bytes to lineCap that holds one of the markers.
void candidates(const QByteArray& bytes, const std::vector<QByteArray>& markers,
                const std::function<void(std::string_view line, std::size_t room)>& line);

std::string_view string(const simdjson::dom::object& object, std::string_view key,
                        bool* present = nullptr);
bool isTrue(const simdjson::dom::object& object, std::string_view key);
// The content text: a string, or the texts of the listed part types joined by line feeds.
QString text(simdjson::dom::element content, const QSet<QString>& types);
inline QString qs(std::string_view v) {
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace TranscriptLines
