/*
 * Carries a failed install as an exception: a sentence for the user, the way the process ended and
 * an optional update step. The text for what() is made once, in the constructor.
 */
#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

// A failed install of the CLI, with the sentence the user sees.
class InstallFailure : public std::exception {
public:
    struct Kind {
        enum class Type { exited, signaled, notStarted, timedOut };
        Type type = Type::exited;
        // Holds the exit code or the signal number, depending on type; the other two kinds leave
        // it 0.
        int status = 0; // exited and signaled

        static Kind exited(int status) { return {Type::exited, status}; }
        static Kind signaled(int signal) { return {Type::signaled, signal}; }
        static Kind notStarted() { return {Type::notStarted}; }
        static Kind timedOut() { return {Type::timedOut}; }
        bool operator==(const Kind&) const = default;
    };

    // what_ reads the member through this-> because the parameter of the same name has been moved
    // from. That relies on errorDescription being declared before what_.
    InstallFailure(std::optional<QString> errorDescription, std::optional<Kind> kind,
                   std::optional<QString> updateStep)
        : errorDescription(std::move(errorDescription)), kind(kind),
          updateStep(std::move(updateStep)),
          what_(this->errorDescription.value_or(QString()).toStdString()) {}

    std::optional<QString> errorDescription;
    std::optional<Kind> kind;
    std::optional<QString> updateStep;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};
