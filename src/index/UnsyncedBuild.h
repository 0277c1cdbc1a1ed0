#pragma once

#include <QString>

class SqlDatabase;

// A cold build writes without flushing to disk: the file is a cache that the transcripts give
// back. The file is marked first, with this boot's id, and the mark is on disk before anything
// unflushed is written; it goes once everything is flushed. A mark left by this boot (the app
// stopped, the computer did not) means the writes sit whole in the system's cache; a mark left
// by an earlier boot means they may have been lost half written.
namespace UnsyncedBuild {

// Marks the file and stops flushing; false, flushing on, when the mark could not be made durable
// (another process holds the log open).
bool begin(SqlDatabase& db);
// Flushes the file and its log, flushes from now on and clears the mark.
void end(SqlDatabase& db);
// Whether the file carries a mark of an earlier boot: what was written since may be torn.
bool interrupted(SqlDatabase& db);
// Clears a mark of this boot after flushing; called on open.
void settle(SqlDatabase& db);

} // namespace UnsyncedBuild
