/*
 * Defines the terminal's log category with info as its default lowest level, so debug lines stay
 * off until logging rules enable them.
 */
#include "TerminalLogging.h"

Q_LOGGING_CATEGORY(lcTerminal, "velthar.terminal", QtInfoMsg)
