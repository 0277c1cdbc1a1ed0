#pragma once

class QDBusContext;

// True when the call being handled came from a connection of this user, or not over the bus at
// all. Exported objects answer only their own user.
bool callerIsThisUser(const QDBusContext& context);
