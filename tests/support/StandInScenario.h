#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Sets the stand-in CLI's scenario (tools/pelm/README.md) in its folder, by default the one in
// the test's home; the folder is made when missing.
inline bool writeStandInScenario(const QByteArray& json,
                                 const QString& folder = TestEnvironment::home() + "/standin") {
    QDir().mkpath(folder);
    QFile file(folder + "/scenario.json");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(json) == json.size();
}
