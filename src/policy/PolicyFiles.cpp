/*
 * Hands out the current file locations by value, with a mutex-guarded override replacing the
 * defaults, and derives paths and reading rules from them.
 */
#include "policy/PolicyFiles.h"

#include <QDir>
#include <mutex>

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<PolicyFiles>& overridden() {
    static std::optional<PolicyFiles> files;
    return files;
}

} // namespace

PolicyFiles PolicyFiles::current() {
    std::lock_guard lock(overrideMutex());
    return overridden().value_or(PolicyFiles{});
}

void PolicyFiles::overrideForTesting(std::optional<PolicyFiles> files) {
    std::lock_guard lock(overrideMutex());
    overridden() = std::move(files);
}

TrustedFile::Rules PolicyFiles::rules(const QString& path, qint64 maximumSize) const {
    TrustedFile::Rules rules;
    rules.owner = owner;
    rules.top = root;
    rules.maximumSize = maximumSize;
    // Hook and path are captured by copy, so the rules don't depend on this object staying alive.
    if (beforeOpen)
        rules.beforeOpen = [hook = beforeOpen, path] {
            hook(path);
        };
    return rules;
}

QString PolicyFiles::under(const QString& path) const {
    if (root.isEmpty() || root == QLatin1String("/"))
        return path;
    // Root "/tmp/t/" and path "/etc/x" join to "/tmp/t//etc/x", which cleaning makes
    // "/tmp/t/etc/x".
    return QDir::cleanPath(root + path);
}
