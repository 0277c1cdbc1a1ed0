#pragma once

#include <QString>
#include <chrono>
#include <optional>

// The conversations this app is starting itself right now: a restart that quits an agent to
// resume it, a resume the command bar launched. From the decision until its agent can show in a
// scan no running process holds the conversation, so a second start in that moment would put
// two writers on one transcript; a claim stands for the agent that is on its way. Any thread.
namespace ResumeClaims {

// One held claim; it ends when released, destroyed, or once the time it was kept for is over.
class Claim {
public:
    Claim() = default;
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    ~Claim();

    void release();
    // The agent was started and may take a while to show in a scan: the claim outlives this
    // object and ends after `grace`, or earlier once a scan has seen the agent (settled).
    void keepFor(std::chrono::milliseconds grace);

private:
    friend std::optional<Claim> take(const QString&, const QString&, const QString&);
    explicit Claim(quint64 token) : token_(token) {}
    quint64 token_ = 0;
};

// How long a started agent may take to show in a scan.
inline constexpr std::chrono::milliseconds startGrace{20000};

// Claims the conversation; none when it is claimed already. `where`: where it starts, for a
// sentence ("Claude Code in tmux (~/work)").
std::optional<Claim> take(const QString& harness, const QString& id, const QString& where);
// Where a claim on the conversation says it starts; none when nothing claims it.
std::optional<QString> claimed(const QString& harness, const QString& id);
// A scan saw an agent hold the conversation: a claim kept for its start has done its work.
void settled(const QString& harness, const QString& id);
// Tests: no claim stands.
void clear();

} // namespace ResumeClaims
