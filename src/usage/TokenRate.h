#pragma once

#include "usage/Usage.h"

#include <QLocale>
#include <QString>
#include <optional>

// "$2.00 / 1M": the usage's estimated cost (else its billed spend) per million tokens; none
// without a usable spend or tokens.
std::optional<QString> estimatedTokenRate(const Usage& usage, const QLocale& locale = QLocale());
