#pragma once

#include "platform/Environment.h"

#include <QString>
#include <map>

// The located CLI and the environment every CLI child and every coding agent runs in.
struct ResolvedCLI {

    QString path;            // the executable
    QString searchPath;      // the PATH of every CLI child
    Environment environment; // forwarded from the login shell
    bool hasLoginShellPath = false;

    bool operator==(const ResolvedCLI&) const = default;

    // The application's own environment with the forwarded variables laid over it.
    Environment harnessEnvironment() const;
};
