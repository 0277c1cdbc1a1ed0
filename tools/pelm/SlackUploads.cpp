/*
 * Takes in uploaded file bytes over HTTP on the loopback address and stores them under the
 * workspace folder. uploadURL() starts the listener on first use and puts the file's id and token
 * into the URL; a detached thread then hands connections to receive() one at a time. receive()
 * checks the request against the file's record, which must already be in the store, then writes
 * the body and marks the record uploaded.
 */
#include "Commands.h"
#include "LoopbackHttp.h"
#include "Scenario.h"
#include "SlackWorkspace.h"

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// 64 << 20 is 67,108,864 bytes, or 64 MiB.
constexpr std::size_t largestUpload = 64 << 20;

} // namespace

// The loopback address files are uploaded to: one listener per bridge, one POST per file.
struct SlackWorkspace::Uploads {
    int socket = -1;
    int port = 0;
};

SlackWorkspace::~SlackWorkspace() {
    delete uploads_; // its thread ends with the process
}

std::string SlackWorkspace::uploadURL(const std::string& fileID, const std::string& token) {
    // Held over the test and the start, so that concurrent callers end up sharing one listener.
    std::lock_guard guard(uploadsLock_);
    if (!uploads_) {
        auto* uploads = new Uploads;
        uploads->socket = LoopbackHttp::listen(uploads->port);
        if (uploads->socket < 0) {
            delete uploads;
            // uploads_ is still null here, so a later call tries to listen again; the caller takes
            // the empty URL as a failure.
            return {};
        }
        uploads_ = uploads;
        std::thread([this, socket = uploads->socket] {
            for (;;) {
                const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    continue;
                receive(connection);
                ::close(connection);
            }
        }).detach();
    }
    return "http://127.0.0.1:" + std::to_string(uploads_->port) + "/upload/" + fileID + "/" + token;
}

void SlackWorkspace::receive(int connection) {
    const auto request = LoopbackHttp::read(connection, largestUpload);
    if (!request)
        return;
    const auto refuse = [&](int status, const char* reason) {
        LoopbackHttp::respond(connection, status, reason, "text/plain", reason);
    };
    const std::string prefix = "/upload/";
    const std::string rest =
        request->path.rfind(prefix, 0) == 0 ? request->path.substr(prefix.size()) : "";
    // "/upload/F7001SHARE/abc" splits into the id F7001SHARE and the token abc. A path without the
    // prefix leaves rest empty, finds no slash and gets 404.
    const std::size_t slash = rest.find('/');
    if (request->method != "POST" || slash == std::string::npos)
        return refuse(404, "Not Found");
    const std::string id = rest.substr(0, slash);
    const std::string token = rest.substr(slash + 1);
    bool taken = false;
    try {
        store_.update([&](Json& workspace) {
            Json* file = workspace["files"].find(id) ? &workspace["files"][id] : nullptr;
            if (!file || token.empty() || Commands::text(*file, "token") != token ||
                Commands::boolean(*file, "uploaded") ||
                file->find("size")->toInteger() != static_cast<long long>(request->body.size()))
                return;
            // Written before the flag is set, so a write that throws leaves the record not
            // uploaded. Afterwards the flag and the emptied token make a second POST to the same
            // URL end in 400.
            writeFileAtomically(folder_ + "/files/" + id, request->body);
            (*file)["uploaded"] = true;
            (*file)["token"] = "";
            taken = true;
        });
    } catch (const std::exception&) {
        return refuse(500, "Internal Server Error");
    }
    if (!taken)
        return refuse(400, "Bad Request");
    // The bytes are already stored, so the scenario alters the reply and not the outcome: with 500
    // the sender sees a failure although the file is marked uploaded.
    const int status = static_cast<int>(scenario_.number("slack_upload_status", 200));
    LoopbackHttp::respond(connection, status, status == 200 ? "OK" : "Other", "text/plain",
                          status == 204 ? "" : "OK");
}
