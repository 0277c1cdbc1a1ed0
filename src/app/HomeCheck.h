#pragma once

#include <QString>
#include <optional>

// Settings, caches and state all live under the home folder; without HOME they would land
// under "/" (Qt's fallback). The line a start refuses with when HOME is unset or empty.
namespace HomeCheck {

inline const QString missing = QStringLiteral("Corvane needs a home folder: HOME is not set.");

std::optional<QString> refusal();

} // namespace HomeCheck
