#pragma once

#include <QString>
#include <cstring>

// The system's sentence for an errno value ("No such file or directory"), the same in every
// locale, for error texts that name the reason.
inline QString systemErrorText(int error) {
    return QString::fromLocal8Bit(strerrordesc_np(error));
}
