/// Storing the servers this client uses: the ID server, the relay server, the account (API)
/// server and the servers' public key, as global options of the core. Settings forms may have
/// them checked first; the branded home page stores its fixed ones.
#pragma once

#include <functional>

#include <QFuture>
#include <QString>

class WindowContext;

struct ServerConfig {
    /// Each text trimmed of surrounding blanks.
    ServerConfig(const QString &idServer, const QString &key, const QString &relayServer,
        const QString &apiServer = {});

    QString idServer;
    QString relayServer;
    QString apiServer;
    QString key;

    /// Trimmed, and the three servers without one trailing "/".
    ServerConfig cleaned() const;
};

enum class ServerField { idServer, relayServer, apiServer };

/// The form the settings came from, if any; either part may be left out.
struct ServerConfigForm {
    /// Shows the cleaned texts in the form's fields.
    std::function<void(const ServerConfig &cleaned)> showTexts;
    /// Shows a field's error text. Only with it are the servers checked before storing.
    std::function<void(ServerField field, const QString &error)> setError;
};

/// Who is signed in, to sign out of an account server that is replaced.
struct SignedInUser {
    std::function<bool()> isLoggedIn;
    /// Signs out against that (previous) account server.
    std::function<void(const QString &apiServer)> logOut;
};

/// Cleans and stores the settings (after checking them when the form shows errors) in the order
/// ID server, relay server, API server, key. When the account server changed and someone is
/// signed in, signs them out of the previous one. True when stored; false when a check failed.
QFuture<bool> setServerConfig(WindowContext &context, const ServerConfig &config,
    const ServerConfigForm &form = {}, const SignedInUser &user = {});
