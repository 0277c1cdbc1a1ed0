#pragma once

#include <QString>

// The app's typeface: the bundled Inter, registered once at start and made the application's
// font, so every view draws with it whatever the desktop has installed. Needs a
// QGuiApplication.
namespace Fonts {

inline const QString family = QStringLiteral("Inter");

// Registers the bundled faces and sets the application font (13 pixels); true when they
// loaded. Later calls only answer.
bool install();

} // namespace Fonts
