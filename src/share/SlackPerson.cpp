/*
 * Derives initials from a recipient, tests it against typed text and converts it to and from its
 * stored JSON. Matching gets the kind and the bare term from SlackRecipients::parseQuery, then
 * compares folded text on both sides. What encoded writes, decoded reads back to an equal value,
 * and decoded gives none for input it can't read.
 */
#include "share/SlackPerson.h"

#include "index/Graphemes.h"
#include "share/SlackRecipients.h"

#include <QStringList>

namespace {

// Case and accents folded away, without a locale.
QString folded(const QString& text) {
    // Decomposing first splits "É" into "E" and a combining accent, so the loop can drop the
    // accent and keep the letter: "Élodie" ends as "elodie".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

} // namespace

QString SlackPerson::initials() const {
    // The first letter or digit of the first two words that hold one: a name from outside may
    // begin with punctuation ("<script>"), which makes no initial.
    QString out;
    // Counts words, not characters, since one grapheme may be several code units long.
    int taken = 0;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (QStringView character : Graphemes::split(word))
            if (Graphemes::isLetterOrNumber(character)) {
                out += character;
                ++taken;
                break;
            }
        if (taken == 2)
            break;
    }
    return out.toUpper();
}

bool SlackPerson::matches(const QString& query) const {
    const auto [term, asked] = SlackRecipients::parseQuery(query);
    if (asked && *asked != kind)
        return false;
    // The space keeps a typed word from matching across the end of the name and the start of the
    // e-mail.
    const QString haystack = folded(name + QLatin1Char(' ') + email.value_or(QString()));
    for (const QString& word : folded(term).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!haystack.contains(word))
            return false;
    // An empty term has no words to fail, so it fits every recipient of the kind asked for.
    return true;
}

Json SlackPerson::encoded() const {
    Json object = Json::object({{"id", Json(id)}, {"name", Json(name)}});
    if (email)
        object["email"] = Json(*email);
    object["kind"] = isChannel() ? "channel" : "person";
    return object;
}

std::optional<SlackPerson> SlackPerson::decoded(const Json& object) {
    // An explicit null counts as absent, so a null e-mail or kind is accepted while a null id is
    // not.
    const auto present = [&](const char* key) {
        const Json* value = object.find(key);
        return value && !value->isNull() ? value : nullptr;
    };
    const Json* id = present("id");
    const Json* name = present("name");
    const Json* email = present("email");
    const Json* kind = present("kind");
    if (!object.isObject() || !id || !id->isString() || !name || !name->isString() ||
        (email && !email->isString()) || (kind && !kind->isString()))
        return std::nullopt;
    SlackPerson person{id->toQString(), name->toQString(),
                       email ? std::optional(email->toQString()) : std::nullopt, Kind::person};
    if (kind && kind->toString() == "channel")
        person.kind = Kind::channel;
    else if (kind && kind->toString() != "person")
        return std::nullopt;
    return person;
}
