/*
 * Answers from the kept environment when there is one; otherwise it asks the probe, resolves a CLI
 * from the answer and keeps that CLI's environment if it came with a login shell PATH. The lock
 * covers reading and storing `kept_` but not the probe, so a slow shell does not hold it.
 */
#include "index/LoginShellEnvironment.h"

#include "cli/LaunchOptions.h"

#include <QCoreApplication>
#include <QDir>

LoginShellEnvironment::LoginShellEnvironment(LoginShellProbe& probe, std::chrono::milliseconds wait)
    : probe_(probe), wait_(wait) {}

Environment LoginShellEnvironment::get(const Environment& fallback) {
    {
        std::lock_guard guard(lock_);
        if (kept_)
            return *kept_;
    }
    const QStringList arguments =
        QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    const std::optional<QString> override = LaunchOptions::parse(arguments).cli;
    const QString home = QDir::homePath();
    // No fallback folders: only a CLI the shell leads to, or the pinned or usual one.
    const auto cliOf = [&](const CLILocator::Probe& probe) {
        return CLILocator::pick(probe, override, home, fallback, QStringList{});
    };
    const auto kept = [&](const CLILocator::Probe& probe) {
        const auto cli = cliOf(probe);
        return cli && cli->hasLoginShellPath;
    };
    const CLILocator::Probe probe =
        probe_.ask(LoginShellProbe::thisUser(), wait_, LoginShellProbe::Since::probeBegan, kept);
    const auto cli = cliOf(probe);
    // The fallback is returned without being kept, so the next call asks the probe again.
    if (!cli || !cli->hasLoginShellPath)
        return fallback;
    std::lock_guard guard(lock_);
    // Another caller may have stored one during the probe; the first stays.
    if (!kept_)
        kept_ = cli->harnessEnvironment();
    return *kept_;
}

LoginShellEnvironment& LoginShellEnvironment::shared() {
    // Never destroyed: a caller may still ask as the process ends.
    static auto* shared = new LoginShellEnvironment(LoginShellProbe::shared());
    return *shared;
}
