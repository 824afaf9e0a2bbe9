/// Keeping secrets out of log lines: passwords, connection tokens, access tokens and link keys
/// are replaced by "***" wherever arguments, links, JSON texts or inter-window calls are logged.
#pragma once

#include <QString>
#include <QStringList>

/// The text with the values of secret JSON keys ("password", "connToken", "access_token",
/// "osPassword", "os-password", "token") and secret link parameters (password, key, token)
/// replaced.
QString redactSecrets(const QString &text);

/// A command line with the value after "--password" (or of "--password=…") replaced, and every
/// argument passed through redactSecrets.
QStringList redactArguments(const QStringList &arguments);

/// Installs the process's log handler: time, level and [category] before each line, secrets
/// redacted.
void installLogHandler();
