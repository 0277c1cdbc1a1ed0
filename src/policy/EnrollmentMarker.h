#pragma once

#include "policy/PolicyFiles.h"

#include <QString>

// The small root-owned file that says this machine is enrolled in device management.
namespace EnrollmentMarker {

inline const QString& path() {
    return PolicyFiles::markerPath;
}

enum class State { absent, valid, invalid };
QString raw(State state);

// Only a missing file is absent; every doubt about the file or its content is invalid.
State read();
State read(const PolicyFiles& files);

} // namespace EnrollmentMarker
