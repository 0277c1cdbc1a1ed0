#include "menu/panel/SideCardHost.h"

#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"

bool SideCardHost::announced(const CompanionChanges& changes) {
    // The card shown is the side card's mode alone.
    return changes.has(PanelState::Field::extensionMode);
}

QString SideCardHost::mode() const {
    return model() ? model()->panel().extensionMode().value_or(QString()) : QString();
}

SideCardHost::Content SideCardHost::content(const QString& mode) {
    if (mode == QLatin1String("settings"))
        return Content::settings;
    if (mode == QLatin1String("range"))
        return Content::range;
    if (mode == QLatin1String("groupby"))
        return Content::groupBy;
    if (!client(mode).isEmpty() && mode.startsWith(QLatin1String("model:")))
        return Content::model;
    return Content::none;
}

QString SideCardHost::client(const QString& mode) {
    const QStringList segments = mode.split(u':', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

double SideCardHost::width(Content content) {
    switch (content) {
    case Content::range:
        return 378;
    case Content::groupBy:
        return 150;
    default:
        return 290;
    }
}

QString SideCardHost::name(Content content) {
    switch (content) {
    case Content::settings:
        return QStringLiteral("settings");
    case Content::range:
        return QStringLiteral("range");
    case Content::groupBy:
        return QStringLiteral("groupby");
    case Content::model:
        return QStringLiteral("model");
    case Content::none:
        break;
    }
    return {};
}

void SideCardHost::openModels(const QString& harness) {
    if (model() && !harness.isEmpty())
        model()->commands().openModels(harness);
}

void SideCardHost::close() {
    if (model())
        model()->panel().setExtensionMode(std::nullopt);
}
