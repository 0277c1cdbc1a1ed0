#include "signin/SignInLog.h"

Q_LOGGING_CATEGORY(signInLog, "com.pelm.corvane.signin")
