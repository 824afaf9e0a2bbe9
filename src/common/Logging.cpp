/*
 * Defines the logging categories; each starts at info level, so debug lines stay off unless filter
 * rules enable them.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcApp, "velthar.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindows, "velthar.windows", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "velthar.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInput, "velthar.input", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHttp, "velthar.http", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCm, "velthar.cm", QtInfoMsg)
