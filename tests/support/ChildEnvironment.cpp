/*
 * Merges the process's own variables with the changes in a map, then flattens it into "name=value"
 * strings and the null-ended pointer array that exec takes.
 */
#include "support/ChildEnvironment.h"

#include "platform/Environment.h"

#include <mutex>

extern char** environ;

ChildEnvironment::ChildEnvironment(const Changes& changes) {
    std::map<std::string, std::string> values;
    {
        const std::lock_guard lock(EnvironmentLock::mutex());
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string text(*entry);
            const auto equals = text.find('=');
            if (equals != std::string::npos && equals > 0)
                values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value)
            values[name] = *value;
        else
            values.erase(name);
    }
    for (const auto& [name, value] : values)
        texts_.push_back(name + "=" + value);
    // Pointers are taken only once texts_ is complete: growing it could move the strings and leave
    // earlier pointers dangling.
    for (std::string& text : texts_)
        pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}
