#include "app/CommandBarWiring.h"

#include "commandbar/CommandBarController.h"
#include "companion/Companion.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace CommandBarWiring {

namespace {

struct State {
    QPointer<Companion> companion;
    std::optional<bool> applied; // the last state put in force
};

State& state() {
    static State held;
    return held;
}

bool available() {
    return localFlag(PolicyAccess::read(), QCoreApplication::arguments(),
                     UserDefaults::standard().stringValue(QStringLiteral("CorvaneSearchFlag")))
        .value_or(false);
}

} // namespace

std::optional<bool> localFlag(const PolicySnapshot& policy, const QStringList& arguments,
                              const std::optional<QString>& stored) {
    if (!policy.ready())
        return false;
    if (policy.policy)
        return std::nullopt; // a managed install follows the remote flag alone
    const qsizetype at = arguments.indexOf(QStringLiteral("--corvane-search"));
    if (at >= 0 && at + 1 < arguments.size()) {
        if (arguments[at + 1] == QStringLiteral("on"))
            return true;
        if (arguments[at + 1] == QStringLiteral("off"))
            return false;
    }
    if (stored == QStringLiteral("on"))
        return true;
    if (stored == QStringLiteral("off"))
        return false;
    return std::nullopt;
}

void attach(Companion& companion) {
    state().companion = &companion;
    QObject::connect(&companion, &Companion::changed, &companion, [](Companion::Field field) {
        if (field == Companion::Field::searchEnabled)
            apply();
    });
    apply();
}

bool searchOn() {
    Companion* companion = state().companion;
    return companion && companion->searchAvailable() && companion->searchEnabled();
}

void apply() {
    Companion* companion = state().companion;
    if (!companion)
        return;
    companion->setSearchAvailable(available());
    const bool on = searchOn();
    if (state().applied == on)
        return;
    const bool first = !state().applied;
    state().applied = on;
    CommandBarController& bar = CommandBarController::shared();
    if (on) {
        bar.install(true);
    } else if (!first ||
               (!companion->searchEnabled() && QFileInfo::exists(SessionIndex::defaultPath()))) {
        // Turning search off erases the index, except when only the flag went off.
        bar.uninstall(!companion->searchEnabled());
    }
}

void open(const QUrl& link) {
    CommandBarController::shared().open(link);
}

} // namespace CommandBarWiring
