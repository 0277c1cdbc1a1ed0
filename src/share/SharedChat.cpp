/*
 * Converts a SharedChat to its JSON header and back. Decoding reads required and optional keys
 * through small helpers that throw on a missing key or an overlong text, and decoded() turns those
 * exceptions into an empty result, so a caller gets a whole header or none.
 */
#include "share/SharedChat.h"

#include <cmath>

namespace {

// Thrown by text() and integer() when a required key is absent; caught in decoded().
struct Missing {};

// A JSON null counts as absent: `"cwd": null` leaves cwd unset, while a null title makes the whole
// header fail.
const Json* member(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && !value->isNull() ? value : nullptr;
}

struct TooLong {};

// The length is in UTF-16 units, not bytes: 4096 pass and 4097 throw.
QString limited(const Json& value) {
    QString text = value.toQString();
    if (text.size() > SharedChat::textLimit)
        throw TooLong{};
    return text;
}

QString text(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        throw Missing{};
    return limited(*value);
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? std::optional(limited(*value)) : std::nullopt;
}

qint64 integer(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        throw Missing{};
    return value->toInteger();
}

} // namespace

QByteArray SharedChat::encoded() const {
    // `sent` goes out in seconds with the milliseconds as a fraction: 1700000000123 ms becomes
    // 1700000000.123.
    Json object =
        Json::object({{"version", Json(static_cast<long long>(version))},
                      {"harness", Json(harness)},
                      {"sessionID", Json(sessionID)},
                      {"title", Json(title)},
                      {"home", Json(home)},
                      {"turns", Json(static_cast<long long>(turns))},
                      {"sent", Json(static_cast<double>(sent.toMSecsSinceEpoch()) / 1000)}});
    const std::pair<const char*, const std::optional<QString>*> optional[] = {
        {"cwd", &cwd},         {"branch", &branch},   {"remote", &remote},
        {"subpath", &subpath}, {"summary", &summary}, {"sender", &sender}};
    // A set but empty text is still written, which keeps a subpath of "" (the repository's root)
    // distinct from no subpath.
    for (const auto& [key, value] : optional)
        if (*value)
            object[key] = Json(**value);
    if (imagesLeftOut)
        object["imagesLeftOut"] = Json(*imagesLeftOut);
    Json::WriteOptions options;
    options.escapeSlash = false;
    return QByteArray::fromStdString(object.write(options));
}

std::optional<SharedChat> SharedChat::decoded(const QByteArray& json) {
    // Measured in bytes before parsing, so an oversized header costs no parse.
    if (json.size() > encodedLimit)
        return std::nullopt;
    try {
        const Json object =
            Json::parse(std::string_view(json.constData(), static_cast<size_t>(json.size())));
        if (!object.isObject())
            return std::nullopt;
        SharedChat chat;
        chat.version = integer(object, "version");
        chat.harness = text(object, "harness");
        chat.sessionID = text(object, "sessionID");
        chat.title = text(object, "title");
        chat.home = text(object, "home");
        chat.turns = integer(object, "turns");
        const Json* sent = member(object, "sent");
        if (!sent)
            return std::nullopt;
        // Rounded rather than truncated: a decimal fraction is rarely exact in a double, and a
        // product just under a whole number would otherwise lose a millisecond on the round trip.
        chat.sent = QDateTime::fromMSecsSinceEpoch(std::llround(sent->toDouble() * 1000), Qt::UTC);
        chat.cwd = optionalText(object, "cwd");
        chat.branch = optionalText(object, "branch");
        chat.remote = optionalText(object, "remote");
        chat.subpath = optionalText(object, "subpath");
        chat.summary = optionalText(object, "summary");
        chat.sender = optionalText(object, "sender");
        if (const Json* left = member(object, "imagesLeftOut"))
            chat.imagesLeftOut = left->toBool();
        return chat;
    } catch (const JsonError&) {
        return std::nullopt;
    } catch (const Missing&) {
        return std::nullopt;
    } catch (const TooLong&) {
        return std::nullopt;
    }
}
