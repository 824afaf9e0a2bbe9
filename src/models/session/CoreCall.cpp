/*
 * Writes a read's label and error text as one warning.
 */
#include "CoreCall.h"

#include "common/Logging.h"

namespace corecall::detail {

void logFailedRead(const char *what, const char *error)
{
    qCWarning(lcSession).noquote() << what << error;
}

} // namespace corecall::detail
