#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The variables of a child a test forks itself, taken before the fork under the environment
// lock, with changes applied (a value sets the variable, nullopt removes it). The child points
// environ at envp() before it execs: setenv there would allocate, and could wait forever on a
// lock another thread held at the fork.
class ChildEnvironment {
public:
    using Changes = std::map<std::string, std::optional<std::string>>;

    explicit ChildEnvironment(const Changes& changes = {});
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

    char** envp() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};
