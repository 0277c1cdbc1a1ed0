/*
 * Reads typed recipient text and the JSON of Slack's answers into SlackPerson values. The
 * recipients function drives the rest: it splits the query, turns the listed objects into people
 * and channels, skips those without the needed fields, then orders and caps the outcome. Nothing
 * is kept between calls, and an answer of another shape gives fewer results or none.
 */
#include "share/SlackRecipients.h"

#include <QStringList>

namespace {

QString trimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Skips a whole run of prefixes and spaces, so "# # general" becomes "general".
QString withoutLeading(const QString& text, QChar prefix) {
    qsizetype start = 0;
    while (start < text.size() && (text[start] == prefix || text[start] == QLatin1Char(' ')))
        ++start;
    return trimmedHorizontally(text.mid(start));
}

std::optional<QString> textOf(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? std::optional(value->toQString()) : std::nullopt;
}

QString capitalised(const QString& word) {
    return word.left(1).toUpper() + word.mid(1);
}

std::vector<Json> objects(const Json& result, const char* key) {
    const Json* list = result.find(key);
    if (!list || !list->isArray())
        return {};
    // One item that isn't an object discards the whole list, so callers can look up keys in every
    // item they get.
    for (const Json& item : list->toArray())
        if (!item.isObject())
            return {};
    return list->toArray();
}

} // namespace

namespace SlackRecipients {

using Kind = SlackPerson::Kind;

// " #design " gives "design" and channel; a bare "#" gives an empty term but still asks for
// channels.
std::pair<QString, std::optional<SlackPerson::Kind>> parseQuery(const QString& query) {
    const QString text = trimmedHorizontally(query);
    if (text.startsWith(QLatin1Char('#')))
        return {withoutLeading(text, QLatin1Char('#')), Kind::channel};
    if (text.startsWith(QLatin1Char('@')))
        return {withoutLeading(text, QLatin1Char('@')), Kind::person};
    return {text, std::nullopt};
}

std::optional<SlackPerson> person(const Json& user) {
    const auto id = textOf(user, "id");
    if (!id)
        return std::nullopt;
    const auto email = textOf(user, "email");
    std::optional<QString> name;
    // The keys stand in order of preference. An empty value counts as missing, so the next key
    // gets its turn.
    for (const char* key : {"real_name", "full_name", "display_name", "username", "name"})
        if (auto candidate = textOf(user, key); !name && candidate && !candidate->isEmpty())
            name = candidate;
    if (!name)
        name = email;
    if (!name)
        return std::nullopt;
    return SlackPerson{*id, fullName(*name, email), email, Kind::person};
}

std::optional<SlackPerson> channel(const Json& channel) {
    const auto id = textOf(channel, "id");
    const auto name = textOf(channel, "name");
    if (!id || !name || name->isEmpty())
        return std::nullopt;
    return SlackPerson{*id, *name, std::nullopt, Kind::channel};
}

// Completes a one-word name from the e-mail: "anna" with the local part "anna.berg" becomes "Anna
// Berg". Unless there are exactly two parts, the first equal to the name apart from case, the name
// stays as it was.
QString fullName(const QString& name, const std::optional<QString>& email) {
    if (name.contains(QLatin1Char(' ')) || !email)
        return name;
    const QStringList around = email->split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (around.isEmpty())
        return name;
    const QStringList parts = around.first().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 2 || parts[0].toLower() != name.toLower())
        return name;
    // Compared as whole code points, so letters outside the basic plane count; "berg2" fails and
    // the name is kept.
    for (const QString& part : parts)
        for (char32_t scalar : part.toUcs4())
            if (!QChar::isLetter(scalar))
                return name;
    return capitalised(parts[0]) + QLatin1Char(' ') + capitalised(parts[1]);
}

std::vector<SlackPerson> recipients(const Json& result, const QString& query) {
    const auto [term, kind] = parseQuery(query);
    std::vector<SlackPerson> people;
    for (const Json& user : objects(result, "users"))
        if (auto found = person(user))
            people.push_back(*found);
    std::vector<SlackPerson> matching;
    std::vector<SlackPerson> others;
    for (const Json& object : objects(result, "channels"))
        if (auto found = channel(object))
            (found->matches(term) ? matching : others).push_back(*found);
    std::vector<SlackPerson> chosen;
    const auto add = [&](const std::vector<SlackPerson>& list) {
        chosen.insert(chosen.end(), list.begin(), list.end());
    };
    // People are taken as the search returned them. Channels that don't match the term serve only
    // when channels were asked for or no person was found.
    if (kind == Kind::person) {
        add(people);
    } else if (kind == Kind::channel || people.empty()) {
        add(matching);
        add(others);
    } else {
        add(people);
        add(matching);
    }
    // Cut after ordering, so the later group loses out: four people and three matching channels
    // leave four people and one channel.
    if (chosen.size() > 5)
        chosen.resize(5);
    return chosen;
}

} // namespace SlackRecipients
