/*
 * Fallbacks for a window that can neither open sessions nor log in; both log a warning.
 */
#include "WindowServices.h"

#include "common/Logging.h"

QFuture<void> WindowServices::connectWithToken(
    const QString &, UriLinkType kind, const std::optional<QString> &, const QString &)
{
    qCWarning(lcWindows) << "this window cannot open a session of kind" << uriLinkKind(kind).name;
    // Finishes normally, so the future does not tell the caller that no session opened.
    return QtFuture::makeReadyFuture();
}

QFuture<bool> WindowServices::loginDialog()
{
    qCWarning(lcWindows) << "this window has no login dialog";
    return QtFuture::makeReadyFuture(false);
}
