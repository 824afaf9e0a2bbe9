/*
 * Builds the URL, headers and identifying body of account-server requests; the URL is plain
 * concatenation, so no slash is added or removed between server and path.
 */
#include "AccountApi.h"

#include "models/accounts/OrderedJson.h"
#include "models/window/CoreQueries.h"

namespace accountapi {

QUrl apiUrl(const QString &apiServer, QLatin1StringView path)
{
    return QUrl(apiServer + path);
}

HttpHeaders bearerHeaders(AppOptions &options, bool withContentType)
{
    HttpHeaders headers = getHttpHeaders(options);
    if (withContentType)
        headers.insert(u"Content-Type"_s, u"application/json"_s);
    return headers;
}

QString machineBody(const QString &id, const QString &uuid)
{
    return orderedJsonText({{"id", jsonString(id)}, {"uuid", jsonString(uuid)}});
}

} // namespace accountapi
