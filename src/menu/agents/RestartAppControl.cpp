/*
 * Works out what one app's restart control shows from the shared restart state it is handed,
 * keeping nothing between calls.
 */
#include "menu/agents/RestartAppControl.h"

#include "menu/agents/RestartReasonCard.h"

RestartAppControl RestartAppControl::make(const DesktopAppRestart& app, const QString& confirmTitle,
                                          const std::optional<QString>& confirming,
                                          const std::set<QString>& restarting,
                                          const std::optional<QString>& hovered,
                                          const SettingsChanges::State& ledger) {
    RestartAppControl c;
    const QString id = app.id();
    // An empty optional equals no id, so nothing is confirming then.
    c.confirming = confirming == id;
    c.restarting = restarting.count(id) > 0;
    // Confirming or restarting hides the card even while the pointer stays on the link.
    c.cardShown = hovered == id && !c.confirming && !c.restarting;
    c.linkTitle = c.confirming ? confirmTitle : QStringLiteral("Restart");
    c.label = "Restart " + app.name;
    c.stamp = ledger.desktop(app.harness);
    // Only this app is passed in, so the answer doesn't depend on the agent's other apps.
    c.connectionUpdate = ledger.pendingUpdate(app.harness, {}, {app}).has_value();
    c.hint = RestartReasonCard::what(c.stamp) + ". Restart quits " + app.name +
             " and opens it again. A reply in progress stops.";
    return c;
}
