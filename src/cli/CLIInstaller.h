#pragma once

#include "platform/Environment.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>

// Where the maker's install script is fetched and the SHA-256 it must have before it runs. Both
// are build settings: define CORVANE_INSTALLER_URL and CORVANE_INSTALLER_SHA256 (64 hex digits) to
// pin a release. A build without a digest never runs a downloaded installer.
#ifndef CORVANE_INSTALLER_URL
#define CORVANE_INSTALLER_URL "https://downloads.pelm.ai/install.sh"
#endif
#ifndef CORVANE_INSTALLER_SHA256
#define CORVANE_INSTALLER_SHA256 ""
#endif

// Installing or updating the CLI by running the maker's install script.
namespace CLIInstaller {

const QString& installerURL();
const QString& installerDigest();
// Whether this build pinned a well-formed digest, so that the installer can run at all.
bool pinned();
inline const QString shell = QStringLiteral("/bin/sh");
inline constexpr std::chrono::seconds timeout{300};

// Downloads the whole script first, over HTTPS with the certificate checked, and runs it with
// "--no-skills" only when its SHA-256 is the pinned one; otherwise it prints an error and runs
// nothing. Without a pinned digest (or with a malformed one) the command only refuses.
QString command();
QString command(const QString& url, const QString& sha256);

QStringList arguments(const QString& command);
Environment environment(const Environment& base, const QString& home);
QString failureMessage(int status, const QString& output);

// The sentence the command prints when the download does not match.
inline const QString mismatchMessage = QStringLiteral(
    "Error: the downloaded installer does not match its pinned SHA-256, so it was not run.");
inline const QString unpinnedMessage = QStringLiteral(
    "Error: this build has no pinned SHA-256 for the CLI installer, so it cannot run it.");

} // namespace CLIInstaller
