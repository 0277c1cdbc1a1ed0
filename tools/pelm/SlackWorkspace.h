#pragma once

#include "StateStore.h"
#include "platform/Json.h"

#include <mutex>
#include <string>

class Scenario;

// A demo Slack workspace behind the connectors bridge's Slack tools: people, channels, direct
// conversations, messages with threads, and files uploaded through a loopback address that takes
// one POST. It is kept in a folder of its own ($PELM_STANDIN_SLACK, else "slack" in the
// stand-in's state folder), so bridges run under two home folders can share one workspace and
// send chats to each other.
class SlackWorkspace {
public:
    // The signed-in user is $PELM_STANDIN_SLACK_USER (a user id), else the member whose e-mail is
    // the stand-in account's, else the first member.
    SlackWorkspace(const std::string& standInFolder, const std::string& accountEmail,
                   const Scenario& scenario);
    ~SlackWorkspace();

    static std::string folder(const std::string& standInFolder);

    // One Slack tool: its JSON answer ({"error": …} for Slack's own refusals). `file` receives the
    // bytes of a file the tool hands back.
    Json call(const std::string& tool, const Json& arguments, std::string* file);

private:
    struct Uploads;
    Json me(const Json& workspace) const;
    std::string uploadURL(const std::string& fileID, const std::string& token);
    void receive(int connection);

    StateStore store_;
    std::string folder_;
    std::string user_;
    const Scenario& scenario_;
    std::mutex uploadsLock_;
    Uploads* uploads_ = nullptr;
};
