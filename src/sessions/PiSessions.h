#pragma once

#include "platform/Environment.h"

#include <QSet>
#include <QString>
#include <optional>
#include <utility>

// Pi's session files: the transcript names under its home, the conversation a process started in
// a folder holds, and the model its settings name.
namespace AgentSessionScanner {

// The transcript folder name of a working folder: "-", the path with "/" as "-", then "--".
QString piFolder(const QString& workingFolder);
// The start time (seconds since 1970) and session id of a transcript file name.
std::optional<std::pair<double, QString>> piStart(const QString& fileName);
// Transcript name times: "yyyy-MM-dd'T'HH-mm-ss-SSS'Z'" in UTC.
QString piDateText(double seconds);
std::optional<double> piDate(const QString& text);

} // namespace AgentSessionScanner

namespace SessionIDs {

QString piHome(const QString& home, const Environment& environment);

struct PiModel {
    bool unknown = false;
    std::optional<QString> model; // when configured
    static PiModel configured(std::optional<QString> model) { return {false, std::move(model)}; }
    static PiModel undecided() { return {true, std::nullopt}; }
    bool operator==(const PiModel&) const = default;
};
std::optional<QString> pi(const QString& cwd, double started, const QString& piHome,
                          const QSet<QString>& claimed);
PiModel piConfiguredModel(const QString& piHome, const QString& cwd);

} // namespace SessionIDs
