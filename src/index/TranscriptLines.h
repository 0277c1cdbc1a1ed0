#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <simdjson.h>
#include <string>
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

// One parser fed line by line: a line of two bytes to lineCap that holds one of the markers is
// parsed and, when it is a JSON object, handed to `each`.
class Scanner {
public:
    Scanner(const std::vector<QByteArray>& markers, Each each);
    // After a large transcript the memory its lines took is given back to the system.
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    // `room`: the bytes readable from the line's start; the parser needs padding past its end.
    void line(std::string_view text, std::size_t room);

private:
    std::vector<QByteArray> markers_;
    Each each_;
    simdjson::dom::parser parser_;
    std::string padded_;
    std::size_t seen_ = 0; // bytes of the lines fed
};

void scan(const QByteArray& bytes, const std::vector<QByteArray>& markers, const Each& each);
// The same over a transcript file read piece by piece; false when it cannot be read (objects
// handed over before that are the caller's to drop).
bool scanFile(const QString& path, const std::vector<QByteArray>& markers, const Each& each);

std::string_view string(const simdjson::dom::object& object, std::string_view key,
                        bool* present = nullptr);
bool isTrue(const simdjson::dom::object& object, std::string_view key);
// The content text: a string, or the texts of the listed part types joined by line feeds.
QString text(simdjson::dom::element content, const QSet<QString>& types);
inline QString qs(std::string_view v) {
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace TranscriptLines
