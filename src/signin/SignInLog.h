#pragma once

#include <QLoggingCategory>

// The log of the sign-in area. Lines carry fixed texts and flags only: never a link, a token,
// an e-mail address or the CLI's output.
Q_DECLARE_LOGGING_CATEGORY(signInLog)
