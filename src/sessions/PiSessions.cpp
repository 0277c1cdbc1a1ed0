/*
 * Finds which Pi session belongs to a process and which model Pi is configured to use. Session
 * files are named by start time and id, so pi() turns the working folder into a folder name, takes
 * the time and id from each candidate through piStart() and piDate(), and picks the unclaimed one
 * nearest to the process start. piConfiguredModel() merges the global settings with the project's,
 * where the project's count only if trust.json allows it.
 */
#include "sessions/PiSessions.h"

#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/SessionIDs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace AgentSessionScanner {

// For /home/u/x the slashes become dashes and the ends are added, giving --home-u-x--.
QString piFolder(const QString& workingFolder) {
    QString name = workingFolder;
    name.replace('/', '-');
    return "-" + name + "--";
}

QString piDateText(double seconds) {
    // The small addend keeps a product such as 1000.9999999999999 from losing a whole millisecond
    // to floor().
    const qint64 ms = static_cast<qint64>(std::floor(seconds * 1000.0 + 1e-6));
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return moment.toString("yyyy-MM-dd'T'HH-mm-ss-zzz'Z'");
}

std::optional<double> piDate(const QString& text) {
    // Fixed width: 2025-03-04T05-06-07-089Z
    if (text.size() != 24 || text[10] != 'T' || text[23] != 'Z')
        return std::nullopt;
    static const int dashes[] = {4, 7, 13, 16, 19};
    for (int at : dashes)
        if (text[at] != '-')
            return std::nullopt;
    auto digits = [&text](int from, int count, bool& ok) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
            // a wrong number.
            if (!text[i].isDigit() || text[i].unicode() > '9') {
                ok = false;
                return 0;
            }
            value = value * 10 + (text[i].unicode() - '0');
        }
        return value;
    };
    bool ok = true;
    const QDate date(digits(0, 4, ok), digits(5, 2, ok), digits(8, 2, ok));
    const QTime time(digits(11, 2, ok), digits(14, 2, ok), digits(17, 2, ok), digits(20, 3, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() / 1000.0;
}

std::optional<std::pair<double, QString>> piStart(const QString& fileName) {
    // The split is at the first underscore, which the date cannot contain, so an id may hold
    // further ones.
    const int underscore = fileName.indexOf('_');
    if (underscore <= 0 || underscore == fileName.size() - 1)
        return std::nullopt;
    const QString second = fileName.mid(underscore + 1);
    if (!second.endsWith(".jsonl"))
        return std::nullopt;
    auto date = piDate(fileName.left(underscore));
    if (!date)
        return std::nullopt;
    return std::make_pair(*date, second.left(second.size() - 6));
}

} // namespace AgentSessionScanner

namespace SessionIDs {

QString piHome(const QString& home, const Environment& environment) {
    const QString value = EnvironmentValue::of(environment, "PI_CODING_AGENT_DIR");
    return value.isEmpty() ? home + "/.pi/agent" : value;
}

std::optional<QString> pi(const QString& cwd, double started, const QString& piHome,
                          const QSet<QString>& claimed) {
    using namespace AgentSessionScanner;
    const QDir folder(piHome + "/sessions/" + piFolder(cwd));
    const QString low = piDateText(started - 20);
    // The stamps have fixed width and are in UTC, so comparing names as text compares times. A "~"
    // sorts after "_", which keeps files that bear the upper stamp itself inside the range.
    const QString high = piDateText(started + 20) + "~";
    std::optional<QString> best;
    double bestGap = 0;
    for (const QString& name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (name < low || name > high)
            continue;
        auto start = piStart(name);
        if (!start || claimed.contains(start->second))
            continue;
        const double gap = std::fabs(started - start->first);
        // The name range is a quick filter; this is the exact limit, and a gap of 20 seconds is
        // already too much. On a tie the first file listed stays.
        if (gap < 20 && (!best || gap < bestGap)) {
            best = start->second;
            bestGap = gap;
        }
    }
    return best;
}

namespace {

// A file that is missing, malformed or not an object reads as an empty object, so callers can look
// up members without checking for failure.
Json settings(const QString& path) {
    const auto bytes = RegularFile::read(path);
    if (!bytes)
        return Json::object();
    try {
        Json value = Json::parse(std::string_view(bytes->constData(), bytes->size()));
        return value.isObject() ? value : Json::object();
    } catch (const JsonError&) {
        return Json::object();
    }
}

// An empty string or a value of another type counts as not set, so it cannot override a global
// default.
std::optional<QString> text(const Json& object, const char* key) {
    const Json* value = object.find(key);
    if (!value || !value->isString() || value->toString().empty())
        return std::nullopt;
    return value->toQString();
}

} // namespace

PiModel piConfiguredModel(const QString& piHome, const QString& cwd) {
    const Json global = settings(piHome + "/settings.json");
    const Json project = settings(cwd + "/.pi/settings.json");
    auto provider = text(global, "defaultProvider");
    auto model = text(global, "defaultModel");
    auto projectProvider = text(project, "defaultProvider");
    auto projectModel = text(project, "defaultModel");
    // Trust matters only when the project sets one of the two values; otherwise the global ones
    // stand without reading trust.json.
    if (projectProvider || projectModel) {
        const Json trust = settings(piHome + "/trust.json");
        QString path = AgentSessionScanner::realPath(cwd).value_or(cwd);
        std::optional<bool> decision;
        // The nearest folder with a boolean entry decides. With /a set to true and /a/b to false,
        // /a/b/c climbs to /a/b and is not trusted. The root is its own parent, which ends the
        // climb.
        for (;;) {
            const Json* entry = trust.find(path.toStdString());
            if (entry && entry->isBool())
                decision = entry->toBool();
            QString parent = QFileInfo(path).path();
            if (decision || parent == path)
                break;
            path = parent;
        }
        // With no decision on record it is unknown whether the project's values apply, so neither
        // set is reported.
        if (!decision)
            return PiModel::undecided();
        if (*decision) {
            // Each value is replaced on its own: global provider "a" and model "b" with a trusted
            // project model "c" give "a/c".
            if (projectProvider)
                provider = projectProvider;
            if (projectModel)
                model = projectModel;
        }
    }
    // A provider alone names no model, so it is dropped here.
    if (!model)
        return PiModel::configured(std::nullopt);
    if (!provider)
        return PiModel::configured(model);
    return PiModel::configured(*provider + "/" + *model);
}

} // namespace SessionIDs
