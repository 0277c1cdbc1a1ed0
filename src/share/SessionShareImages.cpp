/*
 * Replaces images embedded in a transcript with a short text, line by line. withoutImages splits
 * the transcript, lineWithoutImages parses the lines that may hold an image, and strip walks the
 * parsed value. A line is written anew only if strip changed it.
 */
#include "share/SessionShareImages.h"

#include "platform/Json.h"

namespace SessionShare {

namespace {

bool textIs(const Json& object, const char* key, std::string_view value) {
    const Json* member = object.find(key);
    return member && member->isString() && member->toString() == value;
}

// Replaces embedded images in place; true when it found one.
bool strip(Json& value) {
    if (value.isArray()) {
        bool found = false;
        // strip stands before || so that it runs for each item; the other way round, items after
        // the first image found would be skipped.
        for (Json& item : value.toArray())
            found = strip(item) || found;
        return found;
    }
    if (!value.isObject())
        return false;
    if (textIs(value, "type", "input_image")) {
        const Json* url = value.find("image_url");
        // Only embedded data is replaced; an image named by a web address stays.
        if (url && url->isString() && url->toString().starts_with("data:")) {
            value = Json::object({{"type", "input_text"}, {"text", Json(imagePlaceholder)}});
            return true;
        }
    } else if (textIs(value, "type", "image")) {
        const Json* source = value.find("source");
        if (source && source->isObject() && textIs(*source, "type", "base64")) {
            value = Json::object({{"type", "text"}, {"text", Json(imagePlaceholder)}});
            return true;
        }
        const Json* file = value.find("file");
        const Json* base64 = file && file->isObject() ? file->find("base64") : nullptr;
        if (base64 && base64->isString()) {
            // Here the object keeps its shape and its other fields; just the data is emptied.
            value["file"]["base64"] = Json("");
            return true;
        }
    }
    bool found = false;
    for (auto& [key, member] : value.toObject())
        found = strip(member) || found;
    return found;
}

QByteArray lineWithoutImages(const QByteArray& line) {
    // This text search spares lines without either mark the cost of parsing. A match in ordinary
    // text leads to a parse, but strip then finds nothing and the line is returned as it was.
    if (!line.contains("\"data:image/") && !line.contains("\"base64\""))
        return line;
    try {
        Json value =
            Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
        if (!strip(value))
            return line;
        Json::WriteOptions options;
        options.escapeSlash = false;
        return QByteArray::fromStdString(value.write(options));
    } catch (const JsonError&) {
        // A line that isn't JSON passes through unchanged.
        return line;
    }
}

} // namespace

const QString imagePlaceholder = QStringLiteral(
    "[An image was here and was seen when this turn happened. It was taken out later, when the "
    "chat was shared, to keep the chat small enough to send. What was said about it earlier in "
    "this conversation was said with the image in view.]");

QByteArray withoutImages(const QByteArray& transcript) {
    QByteArray out;
    out.reserve(transcript.size() / 4);
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = transcript.indexOf('\n', start);
        const qsizetype end = feed < 0 ? transcript.size() : feed;
        // A transcript ending in a line break gives an empty last piece, so that break is kept and
        // none is added.
        out += lineWithoutImages(transcript.sliced(start, end - start));
        if (feed < 0)
            break;
        out += '\n';
        start = feed + 1;
    }
    return out;
}

} // namespace SessionShare
