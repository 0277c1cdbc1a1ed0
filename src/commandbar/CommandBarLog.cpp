/*
 * Defines the logging category that the command bar's warnings go to.
 */
#include "commandbar/CommandBarLog.h"

Q_LOGGING_CATEGORY(commandBarLog, "com.pelm.corvane.command-bar")
