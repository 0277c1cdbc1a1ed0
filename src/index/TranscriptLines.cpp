/*
 * Turns JSON lines into parsed objects for a callback, from bytes in memory or from a file read in
 * pieces. Both ways feed one Scanner, which drops lines by length and marker before the costly
 * parse and retries a failed parse on a repaired copy. The helpers below read fields of the object
 * handed over; the views they return point into the parser's document, so they must be copied
 * before the next line is parsed.
 */
#include "index/TranscriptLines.h"

#include "index/TranscriptFile.h"
#include "platform/FreedMemory.h"
#include "platform/Json.h"

#include <cstring>

namespace TranscriptLines {

Scanner::Scanner(const std::vector<QByteArray>& markers, Each each)
    : markers_(markers), each_(std::move(each)) {}

Scanner::~Scanner() {
    // Most of a transcript's lines are freed in pieces too small to go back to the system by
    // themselves; past this, what they leave resident is worth one pass over the heaps.
    constexpr std::size_t large = std::size_t(32) << 20;
    if (seen_ < large)
        return;
    // The parser's buffers and the padded copy go first, so that their memory is already free when
    // the heaps are trimmed. Swapping with an empty string releases the capacity, which clear()
    // would keep.
    parser_ = simdjson::dom::parser();
    std::string().swap(padded_);
    FreedMemory::giveBack();
}

void Scanner::line(std::string_view text, std::size_t room) {
    seen_ += text.size();
    if (text.size() < 2 || text.size() > lineCap)
        return;
    bool marked = false;
    // A plain byte search anywhere in the line: a marker inside a quoted text passes too, so the
    // callback still has to check the fields. With no markers nothing is parsed.
    for (const QByteArray& m : markers_) {
        if (text.find(std::string_view(m.constData(), static_cast<std::size_t>(m.size()))) !=
            std::string_view::npos) {
            marked = true;
            break;
        }
    }
    if (!marked)
        return;
    const auto parse = [&](std::string_view line, std::size_t room, simdjson::dom::element& out) {
        // The parser reads past the line's end, and the false tells it not to make a padded copy
        // itself. The last line of a byte array has too little room and goes through padded_.
        if (room >= line.size() + simdjson::SIMDJSON_PADDING)
            return parser_.parse(line.data(), line.size(), false).get(out);
        padded_.assign(line);
        padded_.resize(line.size() + simdjson::SIMDJSON_PADDING, ' ');
        return parser_.parse(padded_.data(), line.size(), false).get(out);
    };
    simdjson::dom::element element;
    simdjson::error_code error = parse(text, room, element);
    std::string repaired;
    if (error == simdjson::UTF8_ERROR) {
        // A raw byte that is not UTF-8 (a write cut inside a character, another encoding) reads
        // as U+FFFD, and the turn stays.
        repaired = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                       .toUtf8()
                       .toStdString();
        // A room of 0 forces the padded copy, since the repaired string promises no readable bytes
        // past its end.
        error = parse(repaired, 0, element);
    }
    // Tested after the UTF-8 retry, not instead of it: a line can have both defects, and the
    // second repair then starts from the result of the first.
    if (error == simdjson::STRING_ERROR) {
        if (auto without = Json::withoutLoneSurrogates(repaired.empty() ? text : repaired)) {
            repaired = std::move(*without);
            error = parse(repaired, 0, element);
        }
    }
    if (error)
        return;
    simdjson::dom::object object;
    if (element.get_object().get(object))
        return;
    each_(object);
}

void scan(const QByteArray& bytes, const std::vector<QByteArray>& markers, const Each& each) {
    Scanner scanner(markers, each);
    const char* data = bytes.constData();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    std::size_t start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size - start);
        // A last line without a line feed runs to the end: in "ab\ncd" the lines are 0 to 2 and 3
        // to 5, then start becomes 6 and the loop stops. A closing line feed adds no empty line.
        const std::size_t end = found ? static_cast<const char*>(found) - data : size;
        scanner.line(std::string_view(data + start, end - start), size - start);
        start = end + 1;
    }
}

bool scanFile(const QString& path, const std::vector<QByteArray>& markers, const Each& each) {
    Scanner scanner(markers, each);
    return TranscriptFile::lines(
        path, lineCap, [&](std::string_view line, std::size_t room) { scanner.line(line, room); });
}

// A missing key and a value of another type both give an empty view; only `present` tells them
// from a string that is really empty.
std::string_view string(const simdjson::dom::object& object, std::string_view key, bool* present) {
    std::string_view value;
    const bool ok = !object[key].get_string().get(value);
    if (present)
        *present = ok;
    return ok ? value : std::string_view();
}

bool isTrue(const simdjson::dom::object& object, std::string_view key) {
    bool value = false;
    return !object[key].get_bool().get(value) && value;
}

QString text(simdjson::dom::element content, const QSet<QString>& types) {
    std::string_view plain;
    if (!content.get_string().get(plain))
        return qs(plain);
    simdjson::dom::array parts;
    if (content.get_array().get(parts))
        return {};
    // A list with anything but objects in it holds no text.
    for (simdjson::dom::element part : parts) {
        if (!part.is_object())
            return {};
    }
    QString out;
    // A flag rather than a test for empty output, so that an empty first text still counts: "" and
    // "b" give "\nb".
    bool first = true;
    for (simdjson::dom::element part : parts) {
        simdjson::dom::object object;
        if (part.get_object().get(object))
            continue;
        bool typed = false;
        const std::string_view type = string(object, "type", &typed);
        if (!typed || !types.contains(qs(type)))
            continue;
        bool hasText = false;
        const std::string_view value = string(object, "text", &hasText);
        if (!hasText)
            continue;
        if (!first)
            out += '\n';
        out += qs(value);
        first = false;
    }
    return out;
}

} // namespace TranscriptLines
