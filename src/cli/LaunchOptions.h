#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The launch arguments that concern the CLI bridge: a pinned CLI and a background start.
struct LaunchOptions {
    std::optional<QString> cli;
    bool background = false;

    bool operator==(const LaunchOptions&) const = default;

    static inline const QString cliArgument = QStringLiteral("--cli");
    static inline const QString backgroundArgument = QStringLiteral("--background");

    static LaunchOptions parse(const QStringList& arguments);
};
