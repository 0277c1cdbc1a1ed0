#pragma once

#include "platform/Json.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

// One finished run of the stand-in CLI.
struct PelmResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
    Json json() const { return Json::parse(out.toStdString()); }
    // The message of the error envelope on standard output, or "" when there is none.
    std::string message() const;
};

// Runs `pelm [--no-input] --quiet --output json corvane <words>` with stdin on /dev/null, as the
// app does, and waits for it. Extra variables are added to the test's environment.
PelmResult runPelm(const QStringList& words, const std::map<QString, QString>& extra = {},
                   bool interactive = false);

// Starts the same command and returns the running process (the caller owns it).
QProcess* startPelm(const QStringList& words, const std::map<QString, QString>& extra = {});

// The stand-in's state folder in the test's home.
QString standinFolder();

// The value at a path such as "summary.spend_usd" or "series[0].date"; nullptr when absent.
const Json* at(const Json& document, const std::string& path);
