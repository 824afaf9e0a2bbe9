/*
 * Defines the binding's log category, with debug messages off by default.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcBinding, "velthar.binding", QtInfoMsg)
