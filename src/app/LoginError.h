#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

// A login-item change that failed; the description is the sentence the user sees.
class LoginError : public std::exception {
public:
    explicit LoginError(std::optional<QString> description)
        : errorDescription(std::move(description)),
          what_(errorDescription.value_or(QString()).toStdString()) {}
    const char* what() const noexcept override { return what_.c_str(); }

    std::optional<QString> errorDescription;

private:
    std::string what_;
};
