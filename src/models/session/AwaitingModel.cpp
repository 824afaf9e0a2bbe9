/*
 * Logs a step that is not carried out; noquote() keeps quotation marks off both names.
 */
#include "AwaitingModel.h"

#include "common/Logging.h"

void awaitingModel(QLatin1StringView target, QLatin1StringView what)
{
    qCDebug(lcSession).noquote() << "[FFI]" << what << "waits for" << target
                                 << "which this build does not have yet";
}
