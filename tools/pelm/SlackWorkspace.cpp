/*
 * Plays a small chat workspace kept as one JSON document: call() takes a tool name and JSON
 * arguments, acts as the user picked by the constructor, and answers with JSON. Tools that read
 * work on the result of store_.read(); tools that write change the document inside store_.update()
 * and carry their answer out through a captured variable. A file goes through several calls:
 * get_file_upload_url records it, a POST to the URL marks it uploaded, complete_file_upload shares
 * it in a thread, and from then on read_file can return it. Access to messages depends on
 * membership of their conversation, which conversation() decides.
 */
#include "SlackWorkspace.h"

#include "Commands.h"
#include "Scenario.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace {

using Commands::text;

// Goes through QString so that letters outside ASCII fold as well: "É" becomes "é", which lowering
// the UTF-8 bytes one by one would not do.
std::string lower(const std::string& value) {
    return QString::fromStdString(value).toLower().toStdString();
}

Json person(const char* id, const char* name, const char* real, const char* display,
            const char* email) {
    return Json::object({{"id", id},
                         {"name", name},
                         {"real_name", real},
                         {"display_name", display},
                         {"email", email}});
}

// Passed to store_ by the constructor. The keys must all be here, because the code below
// dereferences find("users"), find("ims"), find("last_ts") and the like without a null check. The
// data also gives call() its special cases: an empty real name, names beyond ASCII, an archived
// channel, and channels some users are not in.
Json seed() {
    const Json everyone = Json::array({"U01DANA", "U02JANE", "U03BO", "U04ANA", "U05ZOE"});
    const auto channel = [](const char* id, const char* name, Json members) {
        return Json::object({{"id", id}, {"name", name}, {"members", std::move(members)}});
    };
    Json archived = channel("C04LAUNCH", "old-launch", everyone);
    archived["archived"] = true;
    return Json::object(
        {{"domain", "corvane-demo"},
         {"users",
          Json::array({person("U01DANA", "dana", "Dana Reyes", "Dana", "dana.reyes@example.com"),
                       person("U02JANE", "jane", "", "jane", "jane.doe@example.com"),
                       person("U03BO", "bo", "Bo Lindqvist", "Bo", "bo.lindqvist@example.com"),
                       person("U04ANA", "ana", "Ana Lópes", "Ana", "ana.lopes@example.com"),
                       person("U05ZOE", "zoe", "Zoë Martin", "Zoë", "zoe.martin@example.com")})},
         {"channels", Json::array({channel("C01GENERAL", "general", everyone),
                                   channel("C02PLATFORM", "eng-platform",
                                           Json::array({"U01DANA", "U03BO", "U04ANA"})),
                                   channel("G03OPS", "ops", Json::array({"U01DANA"})), archived})},
         {"ims", Json::array()},
         {"messages", Json::array()},
         {"files", Json::object()},
         {"sequence", 0},
         {"last_ts", 0.0}});
}

Json error(const std::string& code) {
    return Json::object({{"ok", false}, {"error", "slack api error: " + code}});
}

// Returns a pointer into list, so the list must outlive the result and stay unchanged while it is
// used. Null when no item has the id.
const Json* findIn(const Json& list, const std::string& id) {
    for (const Json& item : list.toArray())
        if (text(item, "id") == id)
            return &item;
    return nullptr;
}

// A conversation without a members array counts as having nobody in it.
bool member(const Json& conversation, const std::string& user) {
    const Json* members = conversation.find("members");
    if (!members || !members->isArray())
        return false;
    for (const Json& id : members->toArray())
        if (id.isString() && id.toString() == user)
            return true;
    return false;
}

// The conversation an id names (a channel, or a direct conversation), when `user` is in it.
const Json* conversation(const Json& workspace, const std::string& id, const std::string& user,
                         std::string* refusal) {
    // Channels and direct conversations are kept in separate lists, so both are searched before
    // the id counts as unknown. refusal is written just when the result is null.
    const Json* found = findIn(*workspace.find("channels"), id);
    if (!found)
        found = findIn(*workspace.find("ims"), id);
    if (!found) {
        *refusal = "channel_not_found";
        return nullptr;
    }
    if (!member(*found, user)) {
        // A direct conversation of others is not even seen.
        *refusal = id[0] == 'D' ? "channel_not_found" : "not_in_channel";
        return nullptr;
    }
    return found;
}

// Gives the time of a new message, later than the last one even if the clock stands still or goes
// back. With last_ts at 1700000000.123 and the clock at the same millisecond, the result is
// "1700000000.123001". It must run inside an update, because the next call relies on the stored
// last_ts.
std::string nextTimestamp(Json& workspace) {
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double last = workspace.find("last_ts")->toDouble();
    const double ts = std::max(now, last + 0.000001);
    workspace["last_ts"] = ts;
    return QString::number(ts, 'f', 6).toStdString();
}

// The ts loses its dot, so "1700000000.123000" ends the link as /p1700000000123000. The thread
// part is added for a reply alone: a parent has thread equal to ts, and its link stays plain.
std::string permalink(const Json& workspace, const std::string& channel, const std::string& ts,
                      const std::string& thread) {
    std::string digits = ts;
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string link =
        "https://" + text(workspace, "domain") + ".slack.com/archives/" + channel + "/p" + digits;
    if (!thread.empty() && thread != ts)
        link += "?thread_ts=" + thread + "&cid=" + channel;
    return link;
}

// Copies a fixed set of keys, which keeps the upload token and the uploaded flag out of answers.
// Keys the record lacks are left out.
Json fileObject(const Json& file) {
    Json object = Json::object();
    for (const char* key : {"id", "name", "title", "created", "size", "user"})
        if (const Json* value = file.find(key))
            object[key] = *value;
    object["mimetype"] = "application/octet-stream";
    return object;
}

// Looks for the query as a substring, ignoring case, and stops at the first key that has it. An
// empty query is found in any text, so it matches whatever object is given.
bool matches(const Json& object, const std::vector<const char*>& keys, const std::string& query) {
    const std::string needle = lower(query);
    for (const char* key : keys)
        if (lower(text(object, key)).find(needle) != std::string::npos)
            return true;
    return false;
}

// A number that toInteger() rejects with a JsonError gets the fallback too, just like an absent
// value or one of another type.
long long integer(const Json& arguments, const char* key, long long fallback) {
    const Json* value = arguments.find(key);
    try {
        return value && value->isNumber() ? value->toInteger() : fallback;
    } catch (const JsonError&) {
        return fallback;
    }
}

} // namespace

// The constructor calls this for both store_ and folder_, so the document and the file bodies
// under folder_/files belong to the same place.
std::string SlackWorkspace::folder(const std::string& standInFolder) {
    const char* own = std::getenv("PELM_STANDIN_SLACK");
    return own && *own ? std::string(own) : standInFolder + "/slack";
}

// Picks the acting user in three steps: the id in the variable if the workspace has it, else the
// first user whose email equals the account's without regard to case, else the first user in the
// list. An id that is not in the workspace is ignored without an error. user_ stays empty when
// there are no users.
SlackWorkspace::SlackWorkspace(const std::string& standInFolder, const std::string& accountEmail,
                               const Scenario& scenario)
    : store_(folder(standInFolder), "workspace", seed), folder_(folder(standInFolder)),
      scenario_(scenario) {
    const Json workspace = store_.read();
    const char* chosen = std::getenv("PELM_STANDIN_SLACK_USER");
    const auto& users = workspace.find("users")->toArray();
    if (chosen && findIn(*workspace.find("users"), chosen))
        user_ = chosen;
    for (const Json& user : users)
        if (user_.empty() && lower(text(user, "email")) == lower(accountEmail))
            user_ = text(user, "id");
    if (user_.empty() && !users.empty())
        user_ = text(users.front(), "id");
}

// Looks the user up in the document it is given, so the profile is as current as that document; an
// unknown user_ gives an empty object.
Json SlackWorkspace::me(const Json& workspace) const {
    const Json* user = findIn(*workspace.find("users"), user_);
    return user ? *user : Json::object();
}

// Compares the tool name with one branch after another, and each branch that matches returns.
// *file is written by read_file alone, which needs a non-null pointer.
Json SlackWorkspace::call(const std::string& tool, const Json& arguments, std::string* file) {
    const auto argument = [&](const char* key) {
        return text(arguments, key);
    };
    // Logged before the injected failure and before any check of the arguments, so calls.jsonl
    // also holds the calls that were refused.
    store_.appendLine("calls.jsonl",
                      Json::object({{"user", user_}, {"tool", tool}, {"arguments", arguments}}));
    // The injected text is passed on as it stands, without the "ok" field and the prefix that
    // error() adds. The tool itself does not run, so the workspace is unchanged.
    if (auto failure = scenario_.entry("slack_errors", tool))
        return Json::object({{"error", *failure}});

    if (tool == "get_current_user_profile")
        return Json::object({{"user", me(store_.read())}});

    if (tool == "search_workspace") {
        const Json workspace = store_.read();
        const std::string query = argument("query");
        const long long limit = integer(arguments, "limit", 20);
        // Without content_types no kind is wanted, and the answer is an empty object.
        std::vector<std::string> kinds;
        if (const Json* types = arguments.find("content_types"); types && types->isArray())
            for (const Json& kind : types->toArray())
                if (kind.isString())
                    kinds.push_back(kind.toString());
        const auto wants = [&](const char* kind) {
            return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
        };
        Json answer = Json::object();
        if (wants("users")) {
            Json users = Json::array();
            // The limit holds for users and channels separately, so a limit of 2 can give two of
            // each. Zero or less gives empty lists.
            for (const Json& user : workspace.find("users")->toArray())
                if (static_cast<long long>(users.size()) < limit &&
                    matches(user, {"name", "real_name", "display_name", "email"}, query))
                    users.push(user);
            answer["users"] = users;
        }
        if (wants("channels")) {
            Json channels = Json::array();
            // Membership is not looked at here: a match on the name is enough, also for an
            // archived channel or one the user is not in.
            for (const Json& channel : workspace.find("channels")->toArray())
                if (static_cast<long long>(channels.size()) < limit &&
                    matches(channel, {"name"}, query))
                    channels.push(Json::object(
                        {{"id", *channel.find("id")}, {"name", *channel.find("name")}}));
            answer["channels"] = channels;
        }
        return answer;
    }

    if (tool == "open_conversation") {
        const std::string other = argument("user");
        Json answer;
        // A return inside the callback leaves just the callback, so the outcome is put in answer
        // first and returned after the update.
        store_.update([&](Json& workspace) {
            if (!findIn(*workspace.find("users"), other)) {
                answer = error("user_not_found");
                return;
            }
            // The two ids are put in sorted order, so the same pair gives an equal array whichever
            // of them opens the conversation, and the search below finds the existing one. A
            // conversation with oneself has a single member.
            Json members = other == user_
                               ? Json::array({user_})
                               : Json::array({std::min(user_, other), std::max(user_, other)});
            for (const Json& im : workspace.find("ims")->toArray())
                if (*im.find("members") == members) {
                    answer = Json::object({{"ok", true}, {"channel", *im.find("id")}});
                    return;
                }
            // Conversations and files draw on the same counter: in a fresh workspace a first
            // conversation gets D1001, and a file recorded next gets F7002SHARE. The leading D
            // matters, since conversation() and search_messages recognise direct conversations by
            // it.
            const long long sequence = workspace.find("sequence")->toInteger() + 1;
            workspace["sequence"] = sequence;
            const std::string id = "D" + std::to_string(1000 + sequence);
            workspace["ims"].push(Json::object({{"id", id}, {"members", members}}));
            answer = Json::object({{"ok", true}, {"channel", id}});
        });
        return answer;
    }

    if (tool == "get_file_upload_url") {
        const std::string name = argument("filename");
        const long long length = integer(arguments, "length", 0);
        // A length that is absent, not a number, zero or negative is refused before anything is
        // recorded, so an empty file cannot be announced.
        if (name.empty() || length <= 0)
            return error("invalid_arguments");
        std::string id;
        const std::string token = Commands::randomText(24, "abcdefghijklmnopqrstuvwxyz0123456789");
        store_.update([&](Json& workspace) {
            const long long sequence = workspace.find("sequence")->toInteger() + 1;
            workspace["sequence"] = sequence;
            id = "F" + std::to_string(7000 + sequence) + "SHARE";
            // size is the promised length, and receive() refuses a body of any other size. The
            // token must come back in the URL's path.
            workspace["files"][id] =
                Json::object({{"id", id},
                              {"name", name},
                              {"title", name},
                              {"size", length},
                              {"user", user_},
                              {"token", token},
                              {"uploaded", false},
                              {"created", QDateTime::currentSecsSinceEpoch()}});
        });
        // Comes after the update so that a POST to this URL finds the record. If the listener
        // cannot start, the record remains with uploaded false, and complete_file_upload will not
        // accept it.
        const std::string url = uploadURL(id, token);
        if (url.empty())
            return error("upload_unavailable");
        return Json::object({{"ok", true}, {"file_id", id}, {"upload_url", url}});
    }

    if (tool == "send_message") {
        const std::string channel = argument("channel");
        Json answer;
        store_.update([&](Json& workspace) {
            std::string refusal;
            // Membership is tested before the archived flag, so somebody outside an archived
            // channel gets not_in_channel, and is_archived goes to its members.
            const Json* found = conversation(workspace, channel, user_, &refusal);
            if (!found) {
                answer = error(refusal);
                return;
            }
            if (Commands::boolean(*found, "archived")) {
                answer = error("is_archived");
                return;
            }
            const std::string ts = nextTimestamp(workspace);
            Json message = Json::object({{"channel", channel},
                                         {"ts", ts},
                                         {"user", user_},
                                         {"text", argument("text")},
                                         {"files", Json::array()}});
            // Blocks are stored as received. Search and history work from the text field, so words
            // found in blocks alone are not searched.
            if (const Json* blocks = arguments.find("blocks"))
                message["blocks"] = *blocks;
            workspace["messages"].push(message);
            answer = Json::object({{"ok", true}, {"channel", channel}, {"ts", ts}});
            // A message sent here has no thread_ts, which makes it a top-level one, so its link
            // needs no thread part.
            if (!scenario_.flag("slack_no_permalink"))
                answer["permalink"] = permalink(workspace, channel, ts, "");
        });
        return answer;
    }

    if (tool == "complete_file_upload") {
        const std::string channel = argument("channel_id");
        const std::string thread = argument("thread_ts");
        Json answer;
        store_.update([&](Json& workspace) {
            std::string refusal;
            if (!conversation(workspace, channel, user_, &refusal)) {
                answer = error(refusal);
                return;
            }
            // Files can be shared as a reply only: some message in this channel must have
            // thread_ts as its ts. An empty thread_ts fits none and ends in thread_not_found.
            bool parent = false;
            for (const Json& message : workspace.find("messages")->toArray())
                parent = parent ||
                         (text(message, "channel") == channel && text(message, "ts") == thread);
            if (!parent) {
                answer = error("thread_not_found");
                return;
            }
            Json shared = Json::array();
            Json ids = Json::array();
            const Json* files = arguments.find("files");
            for (const Json& entry : files && files->isArray() ? files->toArray() : Json::Array()) {
                // find() is asked first because indexing an object adds a missing key, as the
                // assignments to new keys here rely on; an unknown id would otherwise leave an
                // entry behind.
                Json* file = workspace["files"].find(text(entry, "id"))
                                 ? &workspace["files"][text(entry, "id")]
                                 : nullptr;
                // The upload must have been received and must belong to the acting user. One
                // refused entry ends the call before the reply is posted, even if the other files
                // are in order.
                if (!file || !Commands::boolean(*file, "uploaded") ||
                    text(*file, "user") != user_) {
                    answer = error("file_upload_not_complete");
                    return;
                }
                if (!text(entry, "title").empty())
                    (*file)["title"] = text(entry, "title");
                // The answer describes the files, while the message keeps just their ids. Thread
                // replies look the ids up again, so they show a file's latest title.
                shared.push(fileObject(*file));
                ids.push(*file->find("id"));
            }
            const std::string ts = nextTimestamp(workspace);
            workspace["messages"].push(Json::object({{"channel", channel},
                                                     {"ts", ts},
                                                     {"thread_ts", thread},
                                                     {"user", user_},
                                                     {"text", ""},
                                                     {"files", ids}}));
            answer = Json::object({{"ok", true}, {"files", shared}});
        });
        return answer;
    }

    if (tool == "delete_message") {
        const std::string channel = argument("channel");
        const std::string ts = argument("timestamp");
        // Stands until a message matches on channel, ts and author, so trying to delete somebody
        // else's message gives message_not_found and leaves it there. Replies to a deleted message
        // are kept, since their own ts differs.
        Json answer = error("message_not_found");
        store_.update([&](Json& workspace) {
            Json kept = Json::array();
            for (const Json& message : workspace.find("messages")->toArray()) {
                const bool gone = text(message, "channel") == channel &&
                                  text(message, "ts") == ts && text(message, "user") == user_;
                if (gone)
                    answer = Json::object({{"ok", true}});
                else
                    kept.push(message);
            }
            workspace["messages"] = kept;
        });
        return answer;
    }

    // Both tools share the access check, the sorting and the limit; they differ in which messages
    // they pick, in which order, and in the fields they add.
    if (tool == "get_thread_replies" || tool == "get_conversation_history") {
        const bool thread = tool == "get_thread_replies";
        const std::string channel = argument("channel");
        const std::string parent = argument("thread_ts");
        const long long limit = integer(arguments, "limit", thread ? 20 : 40);
        const Json workspace = store_.read();
        std::string refusal;
        if (!conversation(workspace, channel, user_, &refusal))
            return error(refusal);
        std::vector<Json> picked;
        for (const Json& message : workspace.find("messages")->toArray()) {
            if (text(message, "channel") != channel)
                continue;
            const std::string own = text(message, "thread_ts");
            // A thread is its parent plus the messages that name it in thread_ts; history takes
            // those without a thread_ts. Given A, then B, then a reply to A, history returns B, A
            // and the thread of A returns A, reply.
            if (thread ? (text(message, "ts") == parent || own == parent) : own.empty())
                picked.push_back(message);
        }
        // Threads run from oldest to newest and history from newest to oldest. The sort has to
        // come before the limit, which thus cuts off the latest replies of a thread but the oldest
        // messages of a history.
        std::stable_sort(picked.begin(), picked.end(), [&](const Json& a, const Json& b) {
            const double x = std::stod(text(a, "ts")), y = std::stod(text(b, "ts"));
            return thread ? x < y : x > y;
        });
        Json messages = Json::array();
        Json users = Json::object();
        for (const Json& message : picked) {
            if (static_cast<long long>(messages.size()) >= limit)
                break;
            const std::string ts = text(message, "ts");
            Json out = Json::object(
                {{"ts", ts}, {"user", *message.find("user")}, {"text", *message.find("text")}});
            if (thread) {
                // The parent's own ts equals parent, so permalink() leaves the thread part off for
                // it and adds it for the replies.
                out["permalink"] = permalink(workspace, channel, ts, parent);
                Json files = Json::array();
                for (const Json& id : message.find("files")->toArray())
                    if (const Json* file = workspace.find("files")->find(id.toString()))
                        files.push(fileObject(*file));
                out["files"] = files;
                // Keyed by user id, so an author of several replies appears once. An author
                // missing from the workspace is left out.
                if (const Json* author = findIn(*workspace.find("users"), text(message, "user")))
                    users[text(*author, "id")] =
                        Json::object({{"real_name", *author->find("real_name")},
                                      {"name", *author->find("name")}});
            } else {
                long long replies = 0;
                // Adds 1 for each message of this channel whose thread_ts is this ts. The parent
                // has no thread_ts and is not counted.
                for (const Json& other : workspace.find("messages")->toArray())
                    replies += text(other, "channel") == channel && text(other, "thread_ts") == ts;
                out["reply_count"] = replies;
            }
            messages.push(out);
        }
        Json answer = Json::object({{"ok", true}, {"messages", messages}});
        if (thread)
            answer["users"] = users;
        return answer;
    }

    if (tool == "search_messages") {
        std::string query = argument("query");
        // Takes off one pair of enclosing quotes, so a quoted phrase is searched without them. A
        // lone quote mark is both first and last character; the size test keeps it as the query.
        if (query.size() >= 2 && query.front() == '"' && query.back() == '"')
            query = query.substr(1, query.size() - 2);
        bool directOnly = false;
        if (const Json* types = arguments.find("channel_types"); types && types->isArray())
            directOnly =
                !types->toArray().empty() &&
                std::none_of(types->toArray().begin(), types->toArray().end(), [](const Json& t) {
                    return t.isString() &&
                           (t.toString() == "public_channel" || t.toString() == "private_channel");
                });
        const double after = static_cast<double>(integer(arguments, "after", 0));
        const long long limit = integer(arguments, "limit", 20);
        const Json workspace = store_.read();
        // The pointers lead into workspace, which is const and lives until the answer has been
        // built.
        std::vector<const Json*> hits;
        for (const Json& message : workspace.find("messages")->toArray()) {
            const std::string channel = text(message, "channel");
            std::string refusal;
            // Messages in conversations the user is not in are passed over, and the refusal text
            // goes unused. The time test is strict: with after at 1700000000, a message at exactly
            // that second is left out and one at 1700000000.000001 is kept.
            if ((directOnly && channel[0] != 'D') ||
                !conversation(workspace, channel, user_, &refusal) ||
                std::stod(text(message, "ts")) <= after ||
                lower(text(message, "text")).find(lower(query)) == std::string::npos)
                continue;
            hits.push_back(&message);
        }
        // Newest first, so that the limit below keeps the latest hits.
        std::stable_sort(hits.begin(), hits.end(), [](const Json* a, const Json* b) {
            return std::stod(text(*a, "ts")) > std::stod(text(*b, "ts"));
        });
        Json messages = Json::array();
        for (const Json* hit : hits) {
            if (static_cast<long long>(messages.size()) >= limit)
                break;
            const Json* author = findIn(*workspace.find("users"), text(*hit, "user"));
            // An author who is not in the workspace gives an empty username, and the message is
            // still listed.
            messages.push(Json::object({{"channel", *hit->find("channel")},
                                        {"ts", *hit->find("ts")},
                                        {"user", *hit->find("user")},
                                        {"username", author ? *author->find("name") : Json("")},
                                        {"text", *hit->find("text")}}));
        }
        return Json::object({{"ok", true}, {"messages", messages}});
    }

    if (tool == "read_file") {
        const std::string id = argument("file_id");
        const Json workspace = store_.read();
        const Json* found = workspace.find("files")->find(id);
        // Gathered over all messages, because a file may be shared in several places and one
        // conversation the user belongs to is enough. Uploading a file does not by itself let its
        // owner read it back.
        bool visible = false;
        // Only files shared into a conversation this user is in can be read.
        for (const Json& message : workspace.find("messages")->toArray()) {
            std::string refusal;
            for (const Json& shared : message.find("files")->toArray())
                visible =
                    visible || (shared.toString() == id &&
                                conversation(workspace, text(message, "channel"), user_, &refusal));
        }
        // readFile() stands last, so *file is filled after the other tests have passed. An
        // unknown, unfinished, unshared or unreadable file gives the same error, which does not
        // reveal that the id exists.
        if (!found || !Commands::boolean(*found, "uploaded") || !visible ||
            !readFile(folder_ + "/files/" + id, *file))
            return error("file_not_found");
        return Json::object({{"ok", true}, {"file", fileObject(*found)}});
    }

    // An unknown tool name ends here with a default Json, in contrast to the objects error()
    // builds for a known tool that refuses.
    return Json();
}
