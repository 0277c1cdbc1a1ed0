/*
 * Plays a scripted model that keeps nothing between calls: answer works out the next step from the
 * conversation in the request's input array alone. The last user message gives the question, and
 * the tool calls after it show how far the turn has come. With search_sessions on offer, a turn
 * goes from an optional connector call to a search, on to reading the first hit and then to a
 * report. For this to advance, the caller has to append each call and its output to the input
 * before asking again.
 */
#include "DemoModel.h"

#include <optional>
#include <sstream>
#include <vector>

namespace DemoModel {

namespace {

// Gives an empty string both for a missing key and for a value of another type, so callers can
// compare or append the result without checking it first.
std::string field(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? value->toString() : std::string();
}

// Content is either one string or an array of parts. The parts' texts are joined with no
// separator, and a part without text adds nothing.
std::string userText(const Json& item) {
    const Json* content = item.find("content");
    if (content && content->isString())
        return content->toString();
    std::string text;
    if (content && content->isArray())
        for (const Json& part : content->toArray())
            text += field(part, "text");
    return text;
}

// What the person asked: the question after its label, before the date line.
std::string question(const std::string& message) {
    // Searching from the end keeps an earlier "Today is" paragraph in the person's own words from
    // cutting the question short. Without a date line, stop is npos and substr keeps the whole
    // message.
    const std::string end = "\n\nToday is ";
    const std::size_t stop = message.rfind(end);
    const std::string head = message.substr(0, stop);
    // The order matters when a message holds both labels: "Question: a" followed by "Now the
    // person asks: b" has to give "b".
    for (const std::string label : {"Now the person asks: ", "Question: "}) {
        const std::size_t at = head.rfind(label);
        if (at != std::string::npos)
            return head.substr(at + label.size());
    }
    return head;
}

bool offers(const Json& request, const std::string& tool) {
    if (const Json* tools = request.find("tools"); tools && tools->isArray())
        for (const Json& t : tools->toArray())
            if (field(t, "name") == tool)
                return true;
    return false;
}

// Turns a JsonError into a default Json, so unreadable tool output reaches answer as a value to
// test and not as an exception.
Json parsed(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const JsonError&) {
        return Json();
    }
}

std::optional<std::string> connectorTool(const std::string& text) {
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (word.find("__") != std::string::npos && word.find("__") > 0)
            return word;
    return std::nullopt;
}

// An id stays in force until the next "### " line, and a title seen before the first id is
// skipped. "### a1" followed by "title: Fix login" gives "a1", a tab and "Worked on Fix login".
Reply labels(const std::string& message) {
    std::istringstream lines(message);
    std::string id, out;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("### ", 0) == 0)
            id = line.substr(4);
        else if (line.rfind("title: ", 0) == 0 && !id.empty())
            out += id + "\tWorked on " + line.substr(7) + "\n";
    }
    return {{}, Json(), out};
}

} // namespace

Reply answer(const Json& request) {
    const Json* input = request.find("input");
    if (!input || !input->isArray())
        return {{}, Json(), "OK."};
    const auto& items = input->toArray();
    // The size serves as "no user message found". The loop doesn't stop at a match, so the latest
    // user message wins.
    std::size_t last = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (field(items[i], "role") == "user")
            last = i;
    if (last == items.size())
        return {{}, Json(), "OK."};
    const std::string message = userText(items[last]);
    if (!offers(request, "search_sessions"))
        return message.find("### ") != std::string::npos ? labels(message)
                                                         : Reply{{}, Json(), "OK."};

    // The tool calls of this turn so far, with what they gave back.
    std::vector<std::pair<std::string, std::string>> calls;
    // Outputs are paired with calls by position, not by a call id, so each output has to follow
    // its call before the next call appears.
    for (std::size_t i = last + 1; i < items.size(); ++i) {
        if (field(items[i], "type") == "function_call")
            calls.push_back({field(items[i], "name"), std::string()});
        else if (field(items[i], "type") == "function_call_output" && !calls.empty())
            calls.back().second = field(items[i], "output");
    }
    if (calls.empty()) {
        // A question that names a connector's tool ("github__search_issues") looks there first.
        if (offers(request, "mcp__connectors__call_tool"))
            if (auto named = connectorTool(question(message)))
                return {"mcp__connectors__call_tool",
                        Json::object({{"name", *named},
                                      {"arguments", Json::object({{"query", question(message)}})}}),
                        {}};
        return {"search_sessions", Json::object({{"query", question(message)}}), {}};
    }
    const auto& [tool, output] = calls.back();
    // The connector's output isn't looked at: whatever came back, the turn moves on to the session
    // search.
    if (tool == "mcp__connectors__call_tool")
        return {"search_sessions", Json::object({{"query", question(message)}}), {}};
    if (tool == "search_sessions") {
        const Json hits = parsed(output);
        if (hits.isArray() && hits.size() > 0 && hits.toArray()[0].find("id"))
            return {"read_session", Json::object({{"id", *hits.toArray()[0].find("id")}}), {}};
        return {"report",
                Json::object({{"answer", "None of your sessions is about that."},
                              {"sessions", Json::array()}}),
                {}};
    }
    if (tool == "read_session") {
        const Json session = parsed(output);
        const Json* id = session.find("id");
        if (!id)
            return {"report",
                    Json::object({{"answer", "That session couldn't be read."},
                                  {"sessions", Json::array()}}),
                    {}};
        const std::string title = field(session, "title");
        return {"report",
                Json::object({{"answer", "You worked on it in \u201C" + title + "\u201D."},
                              {"sessions",
                               Json::array({Json::object(
                                   {{"id", *id}, {"why", "It mentions " + question(message)}})})}}),
                {}};
    }
    return {{}, Json(), "Done."};
}

} // namespace DemoModel
