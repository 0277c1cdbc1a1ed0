/*
 * Rewrites Codex transcript lines by parsing the JSON, changing a few members and writing it out
 * again. One function drops paging members from a line's payload and can give it a new session id;
 * the other adds older-style message events after completed items in a whole transcript. Input
 * that can't be parsed or needs no change comes back as it was.
 */
#include "share/SessionShareCodexRepairs.h"

#include "platform/Json.h"

namespace SessionShare {

namespace {

// Keys stay unsorted so a rewritten line keeps the member order it had.
Json::WriteOptions plainSlashes() {
    Json::WriteOptions options;
    options.escapeSlash = false;
    options.sortKeys = false;
    return options;
}

bool textIs(const Json& object, const char* key, std::string_view value) {
    const Json* member = object.find(key);
    return member && member->isString() && member->toString() == value;
}

// The older message event of one completed message item, when the item holds something to say.
std::optional<Json> legacyEvent(const QByteArray& line) {
    Json value;
    try {
        value = Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
    } catch (const JsonError&) {
        return std::nullopt;
    }
    if (!value.isObject() || !textIs(value, "type", "event_msg"))
        return std::nullopt;
    const Json* payload = value.find("payload");
    if (!payload || !payload->isObject() || !textIs(*payload, "type", "item_completed"))
        return std::nullopt;
    const Json* item = payload->find("item");
    // A non-null type also proves that item is an object, which the item->find below relies on.
    const Json* type = item && item->isObject() ? item->find("type") : nullptr;
    if (!type || !type->isString())
        return std::nullopt;
    Json texts = Json::array();
    Json images = Json::array();
    std::string message;
    if (const Json* content = item->find("content"); content && content->isArray()) {
        for (const Json& part : content->toArray()) {
            if (!part.isObject())
                continue;
            const Json* text = part.find("text");
            if ((textIs(part, "type", "text") || textIs(part, "type", "Text")) && text &&
                text->isString()) {
                // Tests the number of earlier texts, not whether message is empty, so an empty
                // first part still gets its separator: "a" and "b" become "a\nb", while "" and "b"
                // become "\nb".
                if (texts.size() > 0)
                    message += '\n';
                message += text->toString();
                texts.push(*text);
            }
            const Json* url = part.find("image_url");
            if (textIs(part, "type", "image") && url && url->isString())
                images.push(*url);
        }
    }
    Json event;
    // A user message may consist of images alone, with an empty message text. An agent message
    // needs at least one text part, and its images are not carried over.
    if (type->toString() == "UserMessage") {
        if (texts.size() == 0 && images.size() == 0)
            return std::nullopt;
        event = Json::object({{"type", "user_message"},
                              {"message", Json(message)},
                              {"images", images},
                              {"local_images", Json::array()},
                              {"text_elements", Json::array()}});
    } else if (type->toString() == "AgentMessage") {
        if (texts.size() == 0)
            return std::nullopt;
        event = Json::object({{"type", "agent_message"}, {"message", Json(message)}});
    } else {
        return std::nullopt;
    }
    // The event takes over the item's timestamp, when there is one, so both lines stand at the
    // same moment in the transcript.
    Json out = Json::object();
    if (const Json* timestamp = value.find("timestamp"))
        out["timestamp"] = *timestamp;
    out["type"] = Json("event_msg");
    out["payload"] = event;
    return out;
}

} // namespace

QByteArray stripCodexPagination(const QByteArray& line, const std::optional<QString>& sessionID) {
    // A cheap text search spares most lines the parse. With a session id the line is always
    // parsed, since the id has to be replaced even where neither paging member occurs.
    if (!line.contains("\"history_base\"") && !line.contains("\"history_mode\"") && !sessionID)
        return line;
    try {
        Json value =
            Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
        const Json* found = value.find("payload");
        if (!value.isObject() || !found || !found->isObject())
            return line;
        // The payload is rebuilt apart from value because found still points into it. Only direct
        // members are dropped; the same names deeper down stay. With session id "b",
        // {"id":"a","history_mode":"x"} becomes {"id":"b"}.
        Json payload = Json::object();
        for (const auto& [key, member] : found->toObject())
            if (key != "history_base" && key != "history_mode")
                payload.toObject().emplace_back(key, member);
        if (sessionID) {
            payload["id"] = Json(*sessionID);
            // The id member is always set, but session_id is only replaced where the payload
            // already has one, so no new member of that name appears.
            if (payload.find("session_id"))
                payload["session_id"] = Json(*sessionID);
        }
        value["payload"] = payload;
        return QByteArray::fromStdString(value.write(plainSlashes()));
    } catch (const JsonError&) {
        return line;
    }
}

QByteArray backfillLegacyCodexMessages(const QByteArray& transcript) {
    // A single older message event anywhere, written with or without a space after the colon,
    // leaves the whole transcript untouched; adding more would show messages twice.
    for (const char* marker : {"\"type\":\"user_message\"", "\"type\":\"agent_message\"",
                               "\"type\": \"user_message\"", "\"type\": \"agent_message\""})
        if (transcript.contains(marker))
            return transcript;
    if (!transcript.contains("item_completed"))
        return transcript;
    QByteArray out;
    out.reserve(transcript.size() + 4096);
    bool changed = false;
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = transcript.indexOf('\n', start);
        // The last line may lack a newline; it then runs to the end of the data, and the loop
        // stops after it.
        const qsizetype end = feed < 0 ? transcript.size() : feed;
        const QByteArray line = transcript.sliced(start, end - start);
        out += line;
        if (line.contains("item_completed")) {
            if (auto event = legacyEvent(line)) {
                try {
                    // Written out before anything is appended, so a failure leaves no stray blank
                    // line in out. The newline goes before the event and the original line's own
                    // newline follows it, so a transcript without a final newline still ends
                    // without one.
                    const std::string written = event->write(plainSlashes());
                    out += '\n';
                    out += QByteArray::fromStdString(written);
                    changed = true;
                } catch (const JsonError&) {
                }
            }
        }
        if (feed < 0)
            break;
        out += '\n';
        start = feed + 1;
    }
    return changed ? out : transcript;
}

} // namespace SessionShare
