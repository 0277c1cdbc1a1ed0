#pragma once

#include <QString>
#include <functional>

// The app's one entry to trackpad feedback, with the user's switch: a light tick while
// scrubbing a chart (at most 25 a second) and a firmer bump for an action that took effect.
// This desktop has no trackpad feedback, so the performer does nothing unless one is installed;
// the switch and the throttle are kept. Main thread only.
namespace Haptics {

inline const QString enabledKey = QStringLiteral("hapticsEnabled");

enum class Pattern { generic = 0, levelChange = 2 };

// Read once from the user defaults on first use: a stored Boolean, else on. Setting it stores
// nothing (the model stores the user's choice).
bool enabled();
void setEnabled(bool on);

void snap();
void commit();

// Replaces the performer (tests count with it); an empty one restores the silent performer.
void setPerformer(std::function<void(Pattern)> performer);
// Forgets the switch and the last tick, as at launch.
void resetForTesting();

} // namespace Haptics
