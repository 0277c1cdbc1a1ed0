/*
 * Turns the result of a connector tool call into either a reply or a thrown failure. unwrap walks
 * the content items, decoding attached blobs with strictBase64 and finding the JSON object inside
 * text items with object, which relies on contentLines to strip the wrapper. The collected JSON is
 * then inspected for a refusal code first and a general error second, so a reply is returned once
 * both checks have passed.
 */
#include "deepsearch/ConnectorBridgeReply.h"

#include "deepsearch/ConnectorBridgeFailure.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Standard Base64 with its "=" padding; any other character fails.
std::optional<QByteArray> strictBase64(const std::string& text) {
    // Refuses text whose padding was left off: "QUI" has 3 characters and fails, while "QUI=" goes
    // on to the decoder and gives "AB". Empty text passes and gives empty bytes, which differs
    // from no file.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Lines of a connector's text output: split at line feeds (a CR LF pair stays inside its line),
// empty lines dropped, the wrapper's opening and closing lines left out.
std::vector<std::string_view> contentLines(std::string_view text) {
    // The views point into the caller's text, which must outlive the returned list.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty() && !line.starts_with("<pelm-connector-output") &&
            !line.starts_with("</pelm-connector-output"))
            lines.push_back(line);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With "a\r\nb\nc" the first feed is skipped and the second splits, giving the lines
        // "a\r\nb" and "c".
        if (text[i] == '\n' && !(i > 0 && text[i - 1] == '\r')) {
            take(i);
            start = i + 1;
        }
    }
    // The last line has no feed after it, so it is taken here; when the text ends in a feed this
    // line is empty and take drops it.
    take(text.size());
    return lines;
}

// The object a text item holds: from its first line that begins with "{" to its end.
std::optional<Json> object(const std::string& text) {
    const auto lines = contentLines(text);
    std::size_t first = 0;
    while (first < lines.size() && !lines[first].starts_with('{'))
        ++first;
    if (first == lines.size())
        return std::nullopt;
    std::string joined;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first)
            joined += '\n';
        joined.append(lines[i]);
    }
    try {
        Json value = Json::parse(joined);
        if (value.isObject())
            return value;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

} // namespace

ConnectorBridgeReply ConnectorBridgeReply::unwrap(const Json& result) {
    ConnectorBridgeReply reply;
    const Json* content = result.find("content");
    static const Json::Array none;
    // One item that is not an object makes the whole content count as empty; the error checks on
    // the result still run.
    const Json::Array& items =
        content && content->isArray() &&
                std::all_of(content->toArray().begin(), content->toArray().end(),
                            [](const Json& item) { return item.isObject(); })
            ? content->toArray()
            : none;
    for (const Json& entry : items) {
        const Json* item = &entry;
        const Json* resource = item->find("resource");
        const Json* blob = resource && resource->isObject() ? resource->find("blob") : nullptr;
        // A later blob replaces an earlier one, and one that fails to decode clears the file. The
        // JSON below works the other way round: the first object with members is kept, and an
        // empty "{}" leaves room for a later item.
        if (blob && blob->isString())
            reply.file = strictBase64(blob->toString());
        const Json* text = item->find("text");
        if (reply.json.size() == 0 && text && text->isString())
            if (auto found = object(text->toString()))
                reply.json = std::move(*found);
    }
    // This check comes before the general one so that a known code gets its own sentence even when
    // the result is also marked as an error.
    for (const auto& [key, value] : reply.json.toObject()) {
        if (!std::string_view(key).ends_with("connector_error"))
            continue;
        const Json* code = value.isObject() ? value.find("code") : nullptr;
        if (code && code->isString())
            throw ConnectorBridgeFailure::refused(code->toQString());
        // The first matching key settles the search. Without a string code in it, control falls
        // through to the general error check.
        break;
    }
    const Json* isError = result.find("isError");
    // An "error" member in the tool's JSON counts as a failure even when the result carries no
    // isError flag.
    if ((isError && isError->isBool() && isError->toBool()) || reply.json.find("error")) {
        const Json* detail = reply.json.find("detail");
        const Json* error = reply.json.find("error");
        // "detail" is preferred to "error" as the sentence shown; when neither is a string, the
        // general unavailable failure stands in.
        if (detail && detail->isString())
            throw ConnectorBridgeFailure(detail->toQString());
        if (error && error->isString())
            throw ConnectorBridgeFailure(error->toQString());
        throw ConnectorBridgeFailure::unavailable();
    }
    return reply;
}
