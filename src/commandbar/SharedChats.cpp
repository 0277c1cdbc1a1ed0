/*
 * Stores four values in the user defaults, each as JSON bytes under its own key, with read and
 * write as the only way in and out. The getters decode a whole value or return nothing from it,
 * and the setters replace a whole value. sentTo and received build on these: they read the stored
 * list, work out the new one and write it back.
 */
#include "commandbar/SharedChats.h"

#include "platform/Json.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace SharedChats {

namespace {

const QString offersKey = QStringLiteral("commandBarSharedChats");
const QString peopleKey = QStringLiteral("commandBarSentTo");
const QString continuedKey = QStringLiteral("commandBarContinuedChats");
const QString sessionsKey = QStringLiteral("commandBarContinuedSessions");

// Dates are stored as the seconds since 1 January 2001, the form the stored lists have.
constexpr double referenceDate = 978307200;

// Gives nullopt for a value that is not a byte array as well as for bytes that do not parse, so
// callers only have to check the shape of the JSON.
std::optional<Json> read(const QString& key) {
    const QVariant value = UserDefaults::standard().value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // The parser gets a view into these bytes, so they need a name that outlives the call.
    const QByteArray bytes = value.toByteArray();
    try {
        return Json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void write(const QString& key, const Json& value) {
    Json::WriteOptions options;
    options.sortKeys = false;
    options.escapeSlash = false;
    try {
        UserDefaults::standard().setValue(key, QByteArray::fromStdString(value.write(options)));
    } catch (const JsonError&) {
        // When the new value cannot be turned into JSON the key is cleared, so an outdated list
        // does not stay behind as if it were current.
        UserDefaults::standard().remove(key);
    }
}

std::optional<SharedChatOffer> decodedOffer(const Json& object) {
    const auto text = [&](const char* key) -> std::optional<QString> {
        const Json* value = object.find(key);
        return value && value->isString() ? std::optional(value->toQString()) : std::nullopt;
    };
    const Json* sent = object.find("sent");
    const auto id = text("fileID"), title = text("title"), harness = text("harness"),
               sender = text("sender");
    // All five fields are required, and each must have the right JSON type; an offer is never
    // built from a part of them.
    if (!id || !title || !harness || !sender || !sent || !sent->isNumber())
        return std::nullopt;
    const double seconds = sent->toDouble() + referenceDate;
    // A stored 0.5 becomes 978307200.5 seconds and then 978307200500 milliseconds. Rounding, not
    // truncating, keeps a tiny floating-point error from costing a millisecond.
    return SharedChatOffer{*id, *title, *harness, *sender,
                           QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC)};
}

} // namespace

std::vector<SharedChatOffer> offers() {
    const auto stored = read(offersKey);
    if (!stored || !stored->isArray())
        return {};
    std::vector<SharedChatOffer> out;
    for (const Json& item : stored->toArray()) {
        const auto offer = decodedOffer(item);
        if (!offer)
            return {}; // one bad element makes the whole value unreadable
        out.push_back(*offer);
    }
    return out;
}

// Writes the fields decodedOffer requires, under the same names; a name changed on one side only
// would make the stored list read as empty. The division is done in double so the milliseconds
// survive as a fraction.
void setOffers(const std::vector<SharedChatOffer>& offers) {
    Json list = Json::array();
    for (const SharedChatOffer& offer : offers)
        list.push(Json::object(
            {{"fileID", Json(offer.fileID)},
             {"title", Json(offer.title)},
             {"harness", Json(offer.harness)},
             {"sender", Json(offer.sender)},
             {"sent",
              Json(static_cast<double>(offer.sent.toMSecsSinceEpoch()) / 1000 - referenceDate)}}));
    write(offersKey, list);
}

std::vector<SlackPerson> people() {
    const auto stored = read(peopleKey);
    if (!stored || !stored->isArray())
        return {};
    std::vector<SlackPerson> out;
    for (const Json& item : stored->toArray()) {
        const auto person = SlackPerson::decoded(item);
        if (!person)
            return {};
        out.push_back(*person);
    }
    return out;
}

void setPeople(const std::vector<SlackPerson>& people) {
    Json list = Json::array();
    for (const SlackPerson& person : people)
        list.push(person.encoded());
    write(peopleKey, list);
}

// An earlier entry with the same id is dropped, so the person appears once, with the details
// passed now. From a, b, c, d, e, a send to c gives c, a, b, d, e, and a send to f gives f, a, b,
// c, d.
void sentTo(const SlackPerson& person) {
    std::vector<SlackPerson> list{person};
    for (const SlackPerson& earlier : people())
        if (earlier.id != person.id && list.size() < 5)
            list.push_back(earlier);
    setPeople(list);
}

QStringList continued() {
    const auto stored = read(continuedKey);
    if (!stored || !stored->isArray())
        return {};
    QStringList out;
    for (const Json& item : stored->toArray()) {
        if (!item.isString())
            return {};
        out << item.toQString();
    }
    return out;
}

std::map<QString, QString> sessions() {
    const auto stored = read(sessionsKey);
    if (!stored || !stored->isObject())
        return {};
    std::map<QString, QString> out;
    for (const auto& [id, key] : stored->toObject()) {
        // As with the lists, one value of the wrong type empties the whole result.
        if (!key.isString())
            return {};
        out[QString::fromStdString(id)] = key.toQString();
    }
    return out;
}

void received(const QString& fileID, const QString& sessionKey) {
    QStringList ids = continued();
    // Trimming comes before the append, so the list settles at 201 ids: from 201 stored, the
    // oldest goes and the new one is added.
    ids = ids.mid(std::max<qsizetype>(0, ids.size() - 200));
    ids << fileID;
    Json list = Json::array();
    for (const QString& id : ids)
        list.push(Json(id));
    write(continuedKey, list);
    // The map is rebuilt from the stored one, keeping only files still in the trimmed list, so it
    // cannot outgrow that list. A file received again keeps a single entry here, with its newest
    // session.
    Json map = Json::object();
    for (const auto& [id, key] : sessions())
        if (ids.contains(id) && id != fileID)
            map[id.toStdString()] = Json(key);
    map[fileID.toStdString()] = Json(sessionKey);
    write(sessionsKey, map);
}

} // namespace SharedChats
