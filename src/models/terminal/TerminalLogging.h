/// The log category of the remote terminal ("velthar.terminal").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTerminal)
