/// The answer the core gives once a request it ran has finished: a JSON object with exactly
/// "status_code" (an integer), "headers" (an object of texts) and "body" (a text).
#pragma once

#include <QString>

#include "models/accounts/HttpHelper.h"

/// The response the envelope `text` describes; the body is encoded by the charset its
/// Content-Type names (UTF-8 by default), as it came on the wire. Anything else throws
/// HttpError "Failed to parse response.\n" followed by the text (cut and without secrets) and
/// writes the debug line "Failed to parse response".
HttpResponse parseHttpResponse(const QString &text);
