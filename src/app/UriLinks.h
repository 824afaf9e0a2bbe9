/// Requests that arrive as links of the application's scheme or as command-line flags: at start
/// (the start link, else the command line) and while running (links and command lines that later
/// starts hand over). A request opens one session, or brings the window to the front.
#pragma once

#include <QString>
#include <QStringList>

class WindowContext;

namespace urilinks {

/// Takes a request: `cmdArgs` when not empty (a first element with the core's link prefix is
/// read as a link), else the link `uriString`. True when it was taken: a session opens on the
/// next turn of the event loop, or (a bare link) this window came to the front. A request without
/// a kind or an acceptable peer id is refused with a log line and opens nothing.
bool handleUriLink(
    WindowContext &context, const QStringList &cmdArgs, const QString &uriString = {});

/// Main window, at start: handles the link the program was started with; false without one.
bool initUniLinks(WindowContext &context);

/// Handles the links and command lines later starts hand over, for as long as the window lives.
/// Without `handleByUi` a link goes to the core instead.
void listenUniLinks(WindowContext &context, bool handleByUi = true);

} // namespace urilinks
