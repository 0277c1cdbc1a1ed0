#pragma once

#include "platform/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// Writes a file, making its folders.
inline void writeTestFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Names the scripted bridge (the program at `bridge`) in the home folder's Claude Code settings,
// answering from `script` (its "tools" table) and logging to `log`.
inline void configureScriptedBridge(const QString& home, const QString& bridge, const Json& script,
                                    const QString& log) {
    const QString path = log + ".script.json";
    writeTestFile(path, QByteArray::fromStdString(script.write()));
    const Json entry = Json::object(
        {{"command", Json(bridge)},
         {"args", Json::array({"corvane", "connectors", "bridge", Json(path), Json(log)})}});
    writeTestFile(home + "/.claude.json",
                  QByteArray::fromStdString(
                      Json::object({{"mcpServers", Json::object({{"corvane", entry}})}}).write()));
}

// A tool's JSON object as the bridge's answer carries it, for a script's "answer".
inline Json connectorOutput(const Json& object) {
    return Json::object(
        {{"content",
          Json::array({Json::object({{"type", "text"},
                                     {"text", "<pelm-connector-output>\n" + object.write() +
                                                  "\n</pelm-connector-output>"}})})}});
}
