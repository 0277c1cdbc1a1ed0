/*
 * Defines the logging category that GLProgram's build failures are reported under.
 */
#include "graphics/GraphicsLog.h"

Q_LOGGING_CATEGORY(graphicsLog, "com.pelm.corvane.graphics")
