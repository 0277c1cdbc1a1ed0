#pragma once

#include <QString>

// Test homes name the test process that owns them, so a later start can tell the homes of a test
// that was killed (a time-out, a crash) from those of a run still going on beside it.
namespace LeftoverHomes {

// The name template of a home owned by this process, for QTemporaryDir.
QString ownTemplate(const QString& folder);

// Removes the homes in `folder` whose owner is gone, after ending the tmux servers listening on
// sockets inside them (tmux detaches from its test, so nothing else ends them). Homes of live
// owners, of other users and names it does not know stay.
void reap(const QString& folder);

} // namespace LeftoverHomes
