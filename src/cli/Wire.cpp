/*
 * Holds the non-template half of the JSON decoding: error reporting with paths, key conversion,
 * string escaping and the check of web origins. Keys are converted either while a reply is parsed
 * or later by convertKeys(), and both ways end in the same snakeCased(), so records find the same
 * names. Failures in decoding surface as DecodeError with a path such as "$.options[2].name".
 */
#include "cli/Wire.h"

namespace Wire {

namespace detail {

void fail(const std::string& path, const std::string& reason) {
    throw DecodeError(path + ": " + reason);
}

std::string join(const std::string& path, std::string_view key) {
    return path + "." + std::string(key);
}

} // namespace detail

// Only a reference to the object is kept, so the Json must outlive the Fields. The type check here
// lets the lookups assume an object.
Fields::Fields(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.isObject())
        detail::fail(path_,
                     std::string("expected an object, found ") + Json::typeName(object_.type()));
}

// Leading and trailing underscores are kept and inner runs count as one: "_spend__usd_" becomes
// "_spendUsd_". The rest of each word keeps its case, so "user_ID" gives "userID".
QString snakeCased(const QString& key) {
    if (!key.contains(QLatin1Char('_')))
        return key;
    qsizetype begin = 0;
    while (begin < key.size() && key[begin] == QLatin1Char('_'))
        ++begin;
    qsizetype end = key.size();
    while (end > begin && key[end - 1] == QLatin1Char('_'))
        --end;
    const QStringList words =
        key.mid(begin, end - begin).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // A key of underscores alone has no words, and first() below needs at least one.
    if (words.isEmpty())
        return key;
    QString result = key.left(begin) + words.first();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // Upper-case the first character only, which may be a surrogate pair.
        const qsizetype first = word[0].isHighSurrogate() && word.size() > 1 ? 2 : 1;
        result += word.left(first).toUpper() + word.mid(first);
    }
    return result + key.mid(end);
}

std::string snakeCased(std::string_view key) {
    if (key.find('_') == std::string_view::npos)
        return std::string(key);
    bool ascii = true;
    for (unsigned char c : key)
        ascii = ascii && c < 0x80;
    // ASCII keys are converted without a detour through QString. This path must give the same
    // results as the QString overload, which takes the other keys because upper-casing them needs
    // Unicode rules.
    if (ascii) {
        std::size_t begin = key.find_first_not_of('_');
        if (begin == std::string_view::npos)
            return std::string(key);
        std::size_t end = key.find_last_not_of('_') + 1;
        std::string result(key.substr(0, begin));
        bool upper = false;
        bool first = true;
        for (std::size_t i = begin; i < end; ++i) {
            const char c = key[i];
            if (c == '_') {
                upper = !first;
                continue;
            }
            // Only the character right after an underscore is raised, and a digit there uses up
            // the mark: "top_1a" becomes "top1a", not "top1A".
            result.push_back(upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
            upper = false;
            first = false;
        }
        result.append(key.substr(end));
        return result;
    }
    return snakeCased(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))
        .toStdString();
}

// Recurses through arrays and objects and builds a new document; values are copied unchanged, so a
// string such as "flex_routing" keeps its underscore.
Json convertKeys(const Json& value) {
    if (value.isArray()) {
        Json::Array items;
        items.reserve(value.size());
        for (const auto& item : value.toArray())
            items.push_back(convertKeys(item));
        return Json(std::move(items));
    }
    if (value.isObject()) {
        Json::Object members;
        members.reserve(value.size());
        for (const auto& [key, item] : value.toObject())
            members.emplace_back(snakeCased(std::string_view(key)), convertKeys(item));
        return Json(std::move(members));
    }
    return value;
}

QString jsonString(const QString& text) {
    Json::WriteOptions options;
    options.escapeSlash = true;
    return QString::fromStdString(Json(text).write(options));
}

std::optional<QUrl> originURL(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Refuses text without a colon or with nothing before it, as there is no scheme to compare.
    if (colon <= 0)
        return std::nullopt;
    // The scheme must match exactly; QUrl would lower-case it.
    const QString scheme = text.left(colon);
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // Any user part counts, an empty one ("https://@host") too.
    const qsizetype authority = text.indexOf(QLatin1String("//"), colon);
    if (authority == colon + 1) {
        qsizetype stop = authority + 2;
        while (stop < text.size() && !QStringLiteral("/?#").contains(text[stop]))
            ++stop;
        if (text.mid(authority + 2, stop - authority - 2).contains(QLatin1Char('@')))
            return std::nullopt;
    }
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    if (scheme == QLatin1String("https"))
        return url;
    const QString host = url.host();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1"))
        return url;
    return std::nullopt;
}

} // namespace Wire
