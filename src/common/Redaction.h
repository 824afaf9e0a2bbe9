/// Keeping secrets out of log lines and log lines honest: passwords, connection tokens, access
/// tokens and link keys are replaced by "***" wherever arguments, links, JSON texts or
/// inter-window calls are logged, and control characters never reach the log raw.
#pragma once

#include <QString>
#include <QStringList>

/// The text with the values of secret keys replaced: JSON keys and link or query parameters that
/// hold "password", "passwd", "token", "secret", "hash" or "authorization" ("connToken",
/// "access_token", "os-password", a peer's "hash", a bearer "Authorization" header),
/// and parameters named "key" or "pwd"; matched without regard to case, '-' or '_', also when
/// spelt with JSON or percent escapes ("pass%77ord"). And the user part of URLs
/// ("scheme://user:pw@host") and the path of links that carry a secret there
/// ("velthar://password/…", see isSecretLinkCommand).
QString redactSecrets(const QString &text);

/// A command line with the value after "--password" (or of "--password=…") replaced, and every
/// argument passed through redactSecrets.
QStringList redactArguments(const QStringList &arguments);

/// The text with control characters (C0, DEL, C1), line and paragraph separators and bidirectional
/// overrides written as "\xNN" or "\uNNNN", so a crafted text cannot forge log lines or drive
/// the terminal.
QString escapeControlCharacters(const QString &text);
