/*
 * Sums up the stored key states as one line of text and hands a click to the model's commands.
 */
#include "menu/settings/VistrelKeysRowModel.h"

#include "companion/CompanionCommands.h"
#include "search/VistrelKeys.h"
#include "search/VistrelSource.h"

QString VistrelKeysRowModel::status(const UserDefaults& defaults) {
    int set = 0;
    bool rejected = false;
    for (const VistrelSource::Case source : VistrelSource::allCases)
        if (const auto state = VistrelKeys::state(source, defaults)) {
            ++set;
            rejected = rejected || *state == VistrelKeys::State::rejected;
        }
    // One rejected key outranks the count: three keys set, one of them rejected, read as the
    // new-key text.
    if (rejected)
        return needsNewKeyText;
    return set > 0 ? QString::number(set) + QStringLiteral(" added") : QStringLiteral("None");
}

void VistrelKeysRowModel::edit() {
    if (const CompanionWatch* c = model())
        c->commands().editVistrelKeys();
}
