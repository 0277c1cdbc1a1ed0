#include "index/TranscriptLines.h"

#include <cstring>

namespace TranscriptLines {

void candidates(const QByteArray& bytes, const std::vector<QByteArray>& markers,
                const std::function<void(std::string_view, std::size_t)>& line) {
    const char* data = bytes.constData();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    std::vector<std::string_view> needles;
    needles.reserve(markers.size());
    for (const QByteArray& m : markers)
        needles.emplace_back(m.constData(), static_cast<std::size_t>(m.size()));
    std::size_t start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size - start);
        const std::size_t end = found ? static_cast<const char*>(found) - data : size;
        const std::string_view text(data + start, end - start);
        if (text.size() >= 2 && text.size() <= lineCap) {
            for (std::string_view needle : needles) {
                if (text.find(needle) != std::string_view::npos) {
                    line(text, size - start);
                    break;
                }
            }
        }
        start = end + 1;
    }
}

void scan(const QByteArray& bytes, const std::vector<QByteArray>& markers, const Each& each) {
    simdjson::dom::parser parser;
    std::string padded;
    candidates(bytes, markers, [&](std::string_view line, std::size_t room) {
        simdjson::dom::element element;
        simdjson::error_code error;
        if (room >= line.size() + simdjson::SIMDJSON_PADDING) {
            error = parser.parse(line.data(), line.size(), false).get(element);
        } else {
            padded.assign(line);
            padded.resize(line.size() + simdjson::SIMDJSON_PADDING, ' ');
            error = parser.parse(padded.data(), line.size(), false).get(element);
        }
        if (error)
            return;
        simdjson::dom::object object;
        if (element.get_object().get(object))
            return;
        each(object);
    });
}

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
