/*
 * Turns the bytes of one JSON line into a SnapshotLine and builds the key that names it. Only the
 * section is required: an optional field of the wrong type stays empty and the line still counts.
 */
#include "usage/SnapshotLine.h"

#include "platform/Json.h"

#include <cmath>
#include <limits>

std::optional<SnapshotLine> SnapshotLine::parse(const QByteArray& bytes) {
    Json root;
    try {
        root = Json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const JsonError&) {
        return std::nullopt;
    }
    const Json* section = root.find("section");
    if (!root.isObject() || !section || !section->isString())
        return std::nullopt;

    SnapshotLine line;
    line.section = section->toQString();
    if (const Json* days = root.find("days"); days && days->isNumber()) {
        if (days->isInteger()) {
            // Checked in the wider type before narrowing, so 5000000000 leaves days empty instead
            // of becoming some other int.
            const auto value = days->toInteger();
            if (value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max())
                line.days = int(value);
        } else {
            // A double holding 7.0 gives 7, and 7.5 leaves days empty. The range test must come
            // before the cast, since converting an out-of-range double to int is undefined.
            const double value = days->toDouble();
            if (std::isfinite(value) && std::trunc(value) == value &&
                value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max())
                line.days = int(value);
        }
    }
    if (const Json* harness = root.find("harness"); harness && harness->isString())
        line.harness = harness->toQString();
    if (const Json* id = root.find("id"); id && id->isString())
        line.id = id->toQString();
    if (const Json* error = root.find("error"); error && error->isObject())
        if (const Json* message = error->find("message"); message && message->isString())
            line.error = message->toQString();
    if (const Json* data = root.find("data"); data && !data->isNull()) {
        // Data that cannot be written back leaves the field empty, and decode() then throws as for
        // a line without data.
        try {
            const std::string written = data->write();
            line.data = QByteArray(written.data(), qsizetype(written.size()));
        } catch (const JsonError&) {
        }
    }
    line.raw = bytes;
    return line;
}

// The colons stay when fields are missing, so an id "a" alone ("usage:::a") differs from a harness
// "a" alone ("usage::a:").
QString SnapshotLine::key() const {
    return section + u':' + (days ? QString::number(*days) : QString()) + u':' +
           harness.value_or(QString()) + u':' + id.value_or(QString());
}
