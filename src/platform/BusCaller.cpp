#include "platform/BusCaller.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <unistd.h>

bool callerIsThisUser(const QDBusContext& context) {
    if (!context.calledFromDBus())
        return true;
    const auto uid = context.connection().interface()->serviceUid(context.message().service());
    return uid.isValid() && uid.value() == ::getuid();
}
