#pragma once

#include <QLocale>
#include <QString>

namespace Wire {

// A share (0.42) as a whole percentage in the locale's percent style ("42%" in en_US,
// "42 %" in fr_FR), rounded the way the locale's formatter rounds.
QString percent(double share, const QLocale& locale = QLocale());

} // namespace Wire
