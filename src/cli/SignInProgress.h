#pragma once

#include <QString>
#include <chrono>
#include <compare>
#include <optional>

// The phase of a running sign-in as the signing-in row and the sign-in sheet show it. Phases are
// ordered; the hidden sign-in only ever moves to a later one.
class SignInProgress {
public:
    enum Phase { Starting = 0, Confirming = 1, Finishing = 2 };

    constexpr SignInProgress(Phase phase) : phase_(phase) {}
    static std::optional<SignInProgress> fromRaw(int raw);

    constexpr Phase phase() const { return phase_; }
    constexpr int raw() const { return phase_; }
    QString text() const;

    constexpr auto operator<=>(const SignInProgress&) const = default;

    // How long each phase stays on screen before the next is shown.
    static constexpr std::chrono::milliseconds minimumDisplay{1500};

    // The phase a page state of the hidden sign-in stands for, by exact match.
    static std::optional<SignInProgress> phase(const QString& pageState);
    // The phase to move to, or none for no change. Back on a maker page while confirming means
    // the confirmation went through, but only once the page state has changed.
    static std::optional<SignInProgress> next(SignInProgress current, const QString& state,
                                              bool changed);

private:
    Phase phase_;
};
