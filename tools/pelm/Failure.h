#pragma once

#include <stdexcept>
#include <string>

// A command that ends with a non-zero status and the error envelope on standard output.
struct Failure : std::runtime_error {
    Failure(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

// Exit statuses the app tells apart.
namespace ExitStatus {
constexpr int failed = 1;
constexpr int usage = 2;
constexpr int authorizationRequired = 4;
constexpr int harnessOutdated = 5;
} // namespace ExitStatus

inline Failure usageError(const std::string& message) {
    return Failure(ExitStatus::usage, message);
}
