/*
 * Keeps an account and its replies as one JSON object, each reply embedded as a JSON value rather
 * than as a quoted string. Saving and clearing go through one serial queue and so keep their
 * order, while load reads on the caller's thread. Replies are parsed and written anew on the way,
 * so the loaded bytes may differ in form from those saved.
 */
#include "usage/SpendCache.h"

#include "platform/Json.h"
#include "platform/SerialQueue.h"
#include "usage/SameDayFile.h"

#include <QDir>

namespace {

QString pathIn(const QString& directory) {
    return QDir(directory).filePath(SpendCache::fileName);
}

// Member order as given, "/" escaped: the writer's plain form.
const Json::WriteOptions plain{false, true, false};

} // namespace

SerialQueue& SpendCache::queue() {
    return SerialQueue::named(QStringLiteral("spend-cache"));
}

// Calling this directly skips the queue, so it has no fixed order against saves and clears already
// posted.
void SpendCache::write(const Saved& saved, const QString& directory) {
    Json reads = Json::object();
    for (const auto& [key, bytes] : saved.reads) {
        // The catch sits inside the loop so that one reply that does not parse is dropped and the
        // rest are still saved.
        try {
            reads[key.toStdString()] =
                Json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        } catch (const JsonError&) {
        }
    }
    Json root = Json::object({{"account", Json(saved.account)}, {"reads", reads}});
    std::string text;
    try {
        text = root.write(plain);
    } catch (const JsonError&) {
        return;
    }
    SameDayFile::write(directory, fileName, QByteArray(text.data(), qsizetype(text.size())));
}

void SpendCache::save(Saved saved, const QString& directory) {
    queue().post([saved = std::move(saved), directory] { write(saved, directory); });
}

std::optional<SpendCache::Saved> SpendCache::load(const QString& directory, const QDateTime& now,
                                                  const Calendar& calendar) {
    const auto bytes = SameDayFile::read(pathIn(directory), now, calendar);
    if (!bytes)
        return std::nullopt;
    Json root;
    try {
        root = Json::parse(std::string_view(bytes->constData(), std::size_t(bytes->size())));
    } catch (const JsonError&) {
        return std::nullopt;
    }
    const Json* account = root.find("account");
    const Json* reads = root.find("reads");
    // A wrong outer shape rejects the whole file, whereas an unusable entry below loses only
    // itself.
    if (!root.isObject() || !account || !account->isString() || !reads || !reads->isObject())
        return std::nullopt;
    Saved saved{account->toQString(), {}};
    for (const auto& [key, value] : reads->toObject()) {
        // A bare value such as 5 is valid JSON and passes write(), but is dropped here on the way
        // back.
        if (!value.isObject() && !value.isArray())
            continue;
        try {
            const std::string text = value.write(plain);
            saved.reads[QString::fromStdString(key)] =
                QByteArray(text.data(), qsizetype(text.size()));
        } catch (const JsonError&) {
        }
    }
    return saved;
}

void SpendCache::clear(const QString& directory) {
    // Returns before the file is gone, so a load made right after may still find it.
    queue().post([directory] { SameDayFile::remove(pathIn(directory)); });
}
