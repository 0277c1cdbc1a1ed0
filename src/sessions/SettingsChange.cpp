/*
 * Words a settings change as a clause that can follow "Started before ", so the texts have no full
 * stop and "the model changed to" starts in lower case.
 */
#include "sessions/SettingsChange.h"

QString SettingsChange::reason() const {
    switch (kind) {
    case Kind::model:
        return QStringLiteral("the model changed to ") + modelLabel;
    case Kind::setUp:
        return QStringLiteral("Corvane was set up");
    case Kind::turnedOn:
        return QStringLiteral("Corvane was turned on");
    case Kind::turnedOff:
        return QStringLiteral("Corvane was turned off");
    case Kind::connectorsAdded:
        return QStringLiteral("Pelm connectors were added");
    case Kind::setUpWithConnectors:
        return QStringLiteral("Corvane and Pelm connectors were set up");
    }
    return {};
}
