#pragma once

#include "index/SessionIndex.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the session index's tests share: its file under the test's home, reads of that file,
// listings of made-up sessions and a refresh run to its end.
namespace SessionIndexKit {

QString dbPath();
// Rows of a query on the file, each row's columns joined by "|".
QStringList query(const QString& database, const QString& sql);
QByteArray readAll(const QString& path);

// A listed session; by default it loads as the prompt "question <id>" and the reply "answer".
SessionSourceItem source(const QString& harness, const QString& id, const QString& stamp,
                         std::function<std::optional<SessionDocument>()> load = {});
SessionSources::Listings listing(const QString& harness, std::vector<SessionSourceItem> items);
// Runs a refresh to its end; the progress it reported.
std::vector<SessionIndex::Progress> refreshed(SessionIndex& index, SessionIndex::Sources sources);

} // namespace SessionIndexKit
