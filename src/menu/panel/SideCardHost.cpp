/*
 * Maps the panel's single mode string to the kind of side card, the agent it is for and its width.
 * The string is parsed anew at each question, and opening and closing go through the model, whose
 * change of mode then makes the view ask again.
 */
#include "menu/panel/SideCardHost.h"

#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"

bool SideCardHost::announced(const CompanionChanges& changes) {
    // The card shown is the side card's mode alone.
    return changes.has(PanelState::Field::extensionMode);
}

QString SideCardHost::mode() const {
    // No model and no open mode both give an empty string, which content() maps to None.
    return model() ? model()->panel().extensionMode().value_or(QString()) : QString();
}

SideCardHost::Content SideCardHost::content(const QString& mode) {
    if (mode == QLatin1String("settings"))
        return Content::Settings;
    if (mode == QLatin1String("range"))
        return Content::Range;
    if (mode == QLatin1String("groupby"))
        return Content::GroupBy;
    if (!client(mode).isEmpty() && mode.startsWith(QLatin1String("model:")))
        return Content::Model;
    return Content::None;
}

QString SideCardHost::client(const QString& mode) {
    // "model:abc" gives "abc", while a mode without a colon gives itself, so "settings" gives
    // "settings". The result names an agent only when content() is Model.
    const QStringList segments = mode.split(u':', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

double SideCardHost::width(Content content) {
    switch (content) {
    case Content::Range:
        return 378;
    case Content::GroupBy:
        return 150;
    // Covers Settings, Model and the empty frame alike.
    default:
        return 290;
    }
}

void SideCardHost::openModels(const QString& harness) {
    // An empty id names no agent, so it is ignored.
    if (model() && !harness.isEmpty())
        model()->commands().openModels(harness);
}

void SideCardHost::close() {
    if (model())
        model()->panel().setExtensionMode(std::nullopt);
}
