#pragma once

#include <QString>
#include <exception>

// A managed action refused by the policy, or by a policy that changed since the caller looked.
// It carries no detail: the reason is shown only where the policy is read out.
class PolicyDenied : public std::exception {
public:
    const char* what() const noexcept override;
    static QString description();
};
