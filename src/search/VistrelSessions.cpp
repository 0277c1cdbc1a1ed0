/*
 * Brings the session index in line with the remote listings, one deployment after the other. The
 * sync fills in missing options, asks for each deployment's key and, where there is one, has the
 * listing walked page by page. Rows whose stamp differs from the stored one get their messages
 * fetched, turned into documents and stored before the next page is requested. The coroutines
 * share one Walk that lives in the sync's frame, so each task must be awaited before the sync
 * returns. Sessions are removed only after a listing reached its end or when a deployment is
 * forgotten or has no key.
 */
#include "search/VistrelSessions.h"

#include "index/SessionIndex.h"
#include "index/SessionSources.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"

#include <QSet>
#include <map>

namespace VistrelSessions {

namespace {

using Documents = std::vector<std::pair<SessionDocument, QString>>;

// The index waits on its own queue; the main thread does not wait with it.
QCoro::Task<bool> apply(SessionIndex& index, QString harness, std::optional<QSet<QString>> present,
                        Documents documents) {
    // Without a set of present ids, documents are only added or replaced, so an empty batch has
    // nothing to do. An empty set is different: it says that no session is left, and it must reach
    // the index even with no documents.
    if (!present && documents.empty())
        co_return false;
    // The lambda owns copies of its values, but holds the index by reference, so the index has to
    // outlive the task.
    auto storing = Blocking::run(
        [&index, harness, present, documents] { return index.apply(harness, present, documents); });
    co_return co_await storing;
}

// What one sync shares across its deployments. It refers to the index and the options without
// owning them. The single time in it serves both as the whole-list mark and as the fallback date
// of documents, however long the sync takes.
struct Walk {
    SessionIndex& index;
    const Options& options;
    UserDefaults defaults;
    VistrelAPI api;
    QDateTime now;

    bool cancelled() const { return options.cancelled && options.cancelled(); }
};

// Files the rows of one listing page that are new or changed; false in `going` when a failure
// other than a session's own stops the deployment.
QCoro::Task<bool> file(Walk& walk, VistrelSource source, QString key, std::vector<Listed> rows,
                       bool& going) {
    Documents documents;
    for (const Listed& row : rows) {
        // Breaking out still stores the documents collected so far. The cleared flag then makes
        // the caller return before it could set the mark or remove anything.
        if (walk.cancelled()) {
            going = false;
            break;
        }
        // An id that may not stand in a path gives no request. The row is skipped, though the
        // caller has already counted its id as seen.
        const auto request = source.messagesRequest(key, row.id);
        if (!request)
            continue;
        try {
            auto reading = walk.api.page(*request);
            const VistrelPage messages = co_await reading;
            if (auto made = document(row, source, messages.rows, walk.now))
                documents.emplace_back(std::move(*made), row.stamp());
        } catch (const VistrelFailure& failure) {
            // The case "failed" concerns this session alone: nothing is stored for it, its old
            // stamp stays, and a later sync that lists it tries again. Any other case ends the
            // walk.
            if (failure.which() != VistrelFailure::Case::failed) {
                going = false;
                break;
            }
        }
    }
    // One page is only part of the listing, so no set of present ids goes along; with one, the
    // sessions of other pages would count as gone.
    auto storing = apply(walk.index, source.harness(), std::nullopt, std::move(documents));
    co_return co_await storing;
}

QCoro::Task<bool> syncSource(Walk& walk, VistrelSource source, QString key) {
    const QString harness = source.harness();
    const QString mark = wholeListKey(source);
    const double last = walk.defaults.value(mark).toDouble();
    const double now = double(walk.now.toMSecsSinceEpoch()) / 1000.0;
    // A mark of 1000 is still recent at 87400, exactly 86400 seconds later, but not at 87401. A
    // missing mark reads as 0, which never counts as recent and so leads to a whole listing.
    const bool recent = last != 0 && now - last <= double(wholeListInterval.count());

    auto knowing = Blocking::run([&walk, harness] { return walk.index.knownStamps(harness); });
    const std::map<QString, QString> stamps = co_await knowing;
    // Gathers the ids of all pages, unchanged rows included, since at the end of the listing it
    // becomes the set of sessions to keep. It also drops a row that a later page repeats.
    QSet<QString> seen;
    bool changed = false;
    if (walk.cancelled())
        co_return false;
    std::optional<QString> cursor;
    bool refused = false;
    try {
        while (true) {
            auto reading =
                walk.api.page(source.sessionsRequest(key, walk.options.pageSize, cursor));
            const VistrelPage page = co_await reading;
            std::vector<Listed> fresh;
            for (const Json& row : page.rows) {
                auto listed = Listed::from(row);
                if (!listed || seen.contains(listed->id))
                    continue;
                seen.insert(listed->id);
                fresh.push_back(std::move(*listed));
            }
            std::vector<Listed> toFetch;
            for (const Listed& row : fresh) {
                // Known stamps are keyed by harness and id together, as in "vistrel:abc". A
                // session without a stamp is new; one with a different stamp has changed.
                const auto known = stamps.find(harness + QLatin1Char(':') + row.id);
                if (known == stamps.end() || known->second != row.stamp())
                    toFetch.push_back(row);
            }
            const bool fetching = !toFetch.empty();
            bool going = true;
            auto filing = file(walk, source, key, std::move(toFetch), going);
            changed |= co_await filing;
            if (!going)
                co_return changed;
            // No cursor means that every page since the first was read, so the seen ids are
            // complete. Only here may the mark be set and unlisted sessions be removed; after an
            // early stop, removal would take sessions that were merely not reached.
            cursor = source.continuation(page, walk.options.pageSize);
            if (!cursor) {
                walk.defaults.setValue(mark, now);
                auto removing = apply(walk.index, harness, seen, {});
                changed |= co_await removing;
                co_return changed;
            }
            // A page without unseen ids ends the walk, which also keeps a repeating cursor from
            // looping forever. While the mark is recent, a page with nothing to fetch is enough to
            // stop; otherwise the walk goes on through unchanged pages.
            if (fresh.empty() || (recent && !fetching) || walk.cancelled())
                co_return changed;
        }
    } catch (const VistrelFailure& failure) {
        // C++ does not allow co_await inside a handler, so the refusal is only noted here and
        // dealt with below. Other failures end this deployment quietly and keep what earlier pages
        // stored.
        refused = failure.which() == VistrelFailure::Case::rejected;
    }
    // A key saved since this sync began is not the one the service refused.
    if (refused) {
        const Options& options = walk.options;
        // The key is read again and compared with the one this walk used, and only a match is
        // reported as rejected.
        auto marking = Blocking::run([&options, source, key] {
            if (options.access(source) == VistrelKeys::Access::withKey(key))
                options.rejected(source);
        });
        co_await marking;
    }
    co_return changed;
}

} // namespace

QString wholeListKey(VistrelSource source) {
    return QStringLiteral("vistrelWholeListRead.") + source.rawValue();
}

QCoro::Task<bool> sync(SessionIndex& index, Options options) {
    UserDefaults defaults = options.defaults.value_or(UserDefaults::standard());
    // The lambdas keep their own copy of the defaults. The Walk refers to these same options, so
    // both callbacks are filled in before anything can call them.
    if (!options.access)
        options.access = [defaults](VistrelSource source) {
            return VistrelKeys::access(source, defaults);
        };
    if (!options.rejected)
        options.rejected = [defaults](VistrelSource source) {
            VistrelKeys::markRejected(source, defaults);
        };
    Walk walk{index, options, defaults, options.api.value_or(VistrelAPI::live()),
              options.now.value_or(Clock::system().now())};

    bool changed = false;
    // Runs until the flag is stored: the current deployment's sessions and mark are dropped, so
    // the walk below lists and fetches them all anew. The flag is set after the removal, so an
    // interruption in between repeats the step.
    if (defaults.boolValue(refiledKey) != true) {
        auto forgetting = Blocking::run(
            [&index, defaults] { return forget(VistrelSource::current, index, defaults); });
        changed = co_await forgetting;
        defaults.setBool(refiledKey, true);
    }
    for (const VistrelSource::Case each : VistrelSource::allCases) {
        const VistrelSource source(each);
        auto asking = Blocking::run([&options, source] { return options.access(source); });
        const VistrelKeys::Access access = co_await asking;
        switch (access.which) {
        case VistrelKeys::Access::Case::none: {
            // With no key the deployment's sessions leave the index. The mark goes too, so that a
            // key added later starts with a whole listing.
            defaults.remove(wholeListKey(source));
            auto removing = apply(index, source.harness(), QSet<QString>(), {});
            changed |= co_await removing;
            break;
        }
        case VistrelKeys::Access::Case::key: {
            auto walking = syncSource(walk, source, access.key);
            changed |= co_await walking;
            break;
        }
        // Neither case says that the key is gone, so the stored sessions and the mark stay as they
        // are.
        case VistrelKeys::Access::Case::stopped:
        case VistrelKeys::Access::Case::unavailable:
            break;
        }
    }
    co_return changed;
}

// Calls the index directly and so blocks its caller; the sync therefore runs it through
// Blocking::run. The empty set of present ids is what removes every session of the harness.
bool forget(VistrelSource source, SessionIndex& index, UserDefaults defaults) {
    defaults.remove(wholeListKey(source));
    return index.apply(source.harness(), QSet<QString>(), {});
}

// Leaves the index and its stamps alone: the next sync walks all pages, but still fetches messages
// only for new or changed sessions.
void forgetWholeLists(UserDefaults defaults) {
    for (const VistrelSource::Case each : VistrelSource::allCases)
        defaults.remove(wholeListKey(VistrelSource(each)));
}

} // namespace VistrelSessions

// Reading the listing's rows and a session's messages into the index's document.

namespace VistrelSessions {

namespace {

std::optional<QString> text(const Json& object, const char* name) {
    const Json* value = object.find(name);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toQString();
}

// The first of the names whose trimmed text is not empty.
std::optional<QString> trimmed(const Json& row, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const auto value = text(row, name); value && !value->trimmed().isEmpty())
            return value->trimmed();
    return std::nullopt;
}

// Tests without trimming, so a name made of spaces counts as present and is returned unchanged.
std::optional<QString> nonEmpty(const std::optional<QString>& value) {
    if (value && !value->isEmpty())
        return value;
    return std::nullopt;
}

// The workspace's name, else the repository's; then the first listed repository's id, else the
// repository's id.
std::optional<QString> repositoryOf(const Json& row) {
    const Json* workspace = row.find("workspace");
    const Json* repository = row.find("repository");
    const Json* named = workspace && workspace->isObject() ? workspace : repository;
    if (named && named->isObject())
        if (const auto name = nonEmpty(text(*named, "name")))
            return name;
    const Json* repositories = row.find("repositories");
    // Every entry must be an object before the first one is used; an empty or mixed list falls
    // back to the single repository.
    const bool listed = repositories && repositories->isArray() && repositories->size() > 0 &&
                        std::all_of(repositories->toArray().begin(), repositories->toArray().end(),
                                    [](const Json& r) { return r.isObject(); });
    const Json* identified = listed ? &repositories->toArray().front() : repository;
    if (identified && identified->isObject())
        return nonEmpty(text(*identified, "id"));
    return std::nullopt;
}

} // namespace

std::optional<Listed> Listed::from(const Json& row) {
    Listed listed;
    const auto id = trimmed(row, {"id"});
    if (!id)
        return std::nullopt;
    listed.id = *id;
    listed.title = trimmed(row, {"title"});
    listed.description = trimmed(row, {"description"});
    listed.status = trimmed(row, {"status"}).value_or(QString());
    // Lower case here lets the comparison with "private" work for "Private" too, and keeps a mere
    // change of case out of the stamp.
    listed.visibility = trimmed(row, {"visibility"}).value_or(QString()).toLower();
    listed.created = trimmed(row, {"created_at", "createdAt"});
    listed.finished = trimmed(row, {"finished_at", "finishedAt"});
    listed.prompted = trimmed(row, {"last_user_message_at", "lastUserMessageAt"});
    listed.branch = trimmed(row, {"branch", "branchName"});
    listed.repository = repositoryOf(row);
    return listed;
}

QString Listed::stamp() const {
    // The latest known event stands for the session's time: a finish hides the last prompt, and a
    // prompt hides the creation. A new prompt thus changes the stamp only while no finish time is
    // listed.
    const QString when = finished ? *finished : prompted ? *prompted : created.value_or(QString());
    return QStringList{status, when, visibility, branch.value_or(QString()),
                       title.value_or(QString())}
        .join(QLatin1Char('|'));
}

std::optional<SessionDocument> document(const Listed& listed, VistrelSource source,
                                        const std::vector<Json>& messages, const QDateTime& now) {
    std::vector<SessionDocument::Turn> turns;
    for (const Json& message : messages) {
        // The role may sit on the message itself or in its "info" object. A message with neither
        // is skipped.
        std::optional<QString> role = text(message, "role");
        if (!role)
            if (const Json* info = message.find("info"); info && info->isObject())
                role = text(*info, "role");
        if (!role)
            continue;
        if (const Json* synthetic = message.find("synthetic");
            synthetic && synthetic->isBool() && synthetic->toBool())
            continue;
        QStringList texts;
        if (const Json* parts = message.find("parts"); parts && parts->isArray())
            for (const Json& part : parts->toArray())
                if (part.isObject() && text(part, "type") == QStringLiteral("text"))
                    if (const auto t = text(part, "text"))
                        texts << *t;
        const QString joined = texts.join(QLatin1Char('\n')).trimmed();
        if (joined.isEmpty())
            continue;
        // User text goes through the shared prompt filter, which may return nothing; assistant
        // text is kept as joined. Any other role adds no turn.
        if (*role == QStringLiteral("user")) {
            if (const auto prompt = SessionSources::prompt(joined))
                turns.push_back({QStringLiteral("user"), *prompt});
        } else if (*role == QStringLiteral("assistant")) {
            turns.push_back({QStringLiteral("assistant"), joined});
        }
    }
    if (turns.empty()) {
        // The order is the reverse of the title's below: the description comes first as searchable
        // text, the title first as the heading.
        const auto fallback = listed.description ? listed.description : listed.title;
        if (!fallback)
            return std::nullopt;
        turns.push_back({QStringLiteral("user"), *fallback});
    }
    SessionDocument document;
    document.harness = source.harness();
    document.sessionID = listed.id;
    document.cwd = listed.repository;
    document.title = listed.title ? listed.title : listed.description;
    document.branch = listed.branch;
    document.origin = listed.visibility == QStringLiteral("private") ? QStringLiteral("web:private")
                                                                     : QStringLiteral("web");
    // Dates that do not parse count as absent, so an unreadable finish time still lets the last
    // prompt decide the update time.
    document.started = SessionSources::date(listed.created).value_or(now);
    auto updated = SessionSources::date(listed.finished);
    if (!updated)
        updated = SessionSources::date(listed.prompted);
    document.updated = updated.value_or(document.started);
    document.turns = std::move(turns);
    return document;
}

} // namespace VistrelSessions
