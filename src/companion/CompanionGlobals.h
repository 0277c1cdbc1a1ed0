#pragma once

#include <QCoreApplication>
#include <QString>

// Values the model's neighbours share: notification names, the accent colour, the panel width.
namespace CompanionGlobals {

// The application's identifier, "com.pelm.corvane.menu-bar" when none was set.
inline QString bundleID() {
    QString id = QCoreApplication::organizationDomain().isEmpty()
                     ? QString()
                     : QCoreApplication::organizationDomain() + QLatin1Char('.') +
                           QCoreApplication::applicationName();
    return id.isEmpty() || id == QLatin1String(".") ? QStringLiteral("com.pelm.corvane.menu-bar")
                                                    : id;
}
// Asks a running instance to quit.
inline QString quitNotification() {
    return bundleID() + QStringLiteral(".quit");
}
// Forwards a managed bootstrap request to the running instance.
inline QString bootstrapNotification() {
    return bundleID() + QStringLiteral(".managed-bootstrap");
}

// sRGB components of the product's accent colour.
struct Color {
    double red, green, blue, opacity;
};
inline constexpr Color corvaneAccent{228.0 / 255.0, 242.0 / 255.0, 34.0 / 255.0, 1.0};

// Width of the menu panel in points.
inline constexpr int menuPanelWidth = 312;

} // namespace CompanionGlobals
