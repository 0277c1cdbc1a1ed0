/*
 * Decides whether a child's environment already selects UTF-8 and, if not, supplies an LC_ALL that
 * does.
 */
#include "cli/CLILocale.h"

#include <clocale>
#include <locale.h>

namespace {

bool localeGenerated(const char* name) {
    locale_t handle = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (!handle)
        return false;
    ::freelocale(handle);
    return true;
}

} // namespace

QString CLILocale::utf8() {
    static const QString chosen =
        localeGenerated("en_US.UTF-8") ? QStringLiteral("en_US.UTF-8") : QStringLiteral("C.UTF-8");
    return chosen;
}

std::map<QString, QString> CLILocale::environment(const std::map<QString, QString>& existing) {
    QString value;
    // This is the order in which the C library consults them for character type, an empty value
    // counting as unset. LC_CTYPE=C therefore hides LANG=en_US.UTF-8, and LC_ALL is added.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        auto found = existing.find(QString::fromLatin1(name));
        if (found != existing.end() && !found->second.isEmpty()) {
            value = found->second;
            break;
        }
    }
    const QString lowered = value.toLower();
    if (lowered.contains(QLatin1String("utf-8")) || lowered.contains(QLatin1String("utf8")))
        return {};
    return {{QStringLiteral("LC_ALL"), utf8()}};
}
