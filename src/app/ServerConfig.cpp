/*
 * Cleans, optionally checks and then stores the server settings as one chain of futures.
 * setServerConfig shows the cleaned texts first, runs check only when the form can show errors,
 * and calls store only if that gave true. The checks run one after the other and stop at the first
 * failure, so nothing is stored when one fails. The context is captured by reference and must
 * outlive the chain, while the settings and callbacks are copied into each step because the
 * caller's may be gone by then.
 */
#include "ServerConfig.h"

#include "QuorvaneMainOps.h"
#include "app/WindowContext.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

QString withoutTrailingSlash(QString text)
{
    // Trimming comes first, so that the slash is the last character: " host/ " becomes "host".
    // Only one slash goes: "host//" becomes "host/".
    text = text.trimmed();
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

/// The translated answer of the core's test of a server; empty for an empty server or a good one.
QFuture<QString> testServer(WindowContext &context, const QString &server)
{
    if (server.isEmpty())
        return async::ready(QString());
    return async::then(context.platformFFI().mainOps().mainTestIfValidServer(server, true),
        &context, [&context](const QString &answer) {
            return answer.isEmpty() ? answer : translate(context, answer);
        });
}

/// The checks of a form that shows errors, one server after the other.
QFuture<bool> check(
    WindowContext &context, const ServerConfig &config, const ServerConfigForm &form)
{
    // Copies setError out of the form, since the answer arrives after check has returned.
    auto testOne = [&context, setError = form.setError](ServerField field, const QString &server) {
        return async::then(
            testServer(context, server), &context, [setError, field, server](const QString &error) {
                // A good server also reports, with an empty text, which lets the form clear an
                // older error. An empty server reports nothing and passes.
                if (!server.isEmpty())
                    setError(field, error);
                return error.isEmpty();
            });
    };
    return async::then(testOne(ServerField::idServer, config.idServer), &context,
        [&context, config, form, testOne](bool idOk) -> QFuture<bool> {
            if (!idOk)
                return async::ready(false);
            return async::then(testOne(ServerField::relayServer, config.relayServer), &context,
                [&context, config, form](bool relayOk) {
                    if (!relayOk)
                        return false;
                    const QString &api = config.apiServer;
                    if (!api.isEmpty() && !api.startsWith("http://"_L1)
                        && !api.startsWith("https://"_L1)) {
                        form.setError(ServerField::apiServer,
                            translate(context, u"API Server"_s) + u": "_s
                                + translate(context, u"invalid_http"_s));
                        return false;
                    }
                    return true;
                });
        });
}

QFuture<bool> store(WindowContext &context, const ServerConfig &config, const SignedInUser &user)
{
    // The account server is read from the core before and after storing, so the comparison uses
    // the server the core reports, not the text in config.apiServer.
    QuorvaneMainOps &core = context.platformFFI().mainOps();
    return async::then(
        core.mainGetApiServer(), &context, [&context, &core, config, user](const QString &before) {
            auto stored = async::inSequence(&context,
                {
                    [&core, config] {
                        return core.mainSetOption(u"custom-rendezvous-server"_s, config.idServer);
                    },
                    [&core, config] {
                        return core.mainSetOption(u"relay-server"_s, config.relayServer);
                    },
                    [&core, config] {
                        return core.mainSetOption(u"api-server"_s, config.apiServer);
                    },
                    [&core, config] { return core.mainSetOption(u"key"_s, config.key); },
                });
            return async::then(
                async::then(stored, &context, [&core] { return core.mainGetApiServer(); }),
                &context, [user, before](const QString &after) {
                    // Someone signed in against the previous account server leaves it.
                    if (!before.isEmpty() && before != after && user.isLoggedIn && user.isLoggedIn()
                        && user.logOut)
                        user.logOut(before);
                    return true;
                });
        });
}

} // namespace

ServerConfig::ServerConfig(
    const QString &id, const QString &serverKey, const QString &relay, const QString &api)
    : idServer(id.trimmed())
    , relayServer(relay.trimmed())
    , apiServer(api.trimmed())
    , key(serverKey.trimmed())
{
}

ServerConfig ServerConfig::cleaned() const
{
    // The constructor takes the key second, although the field comes last; all four are QString,
    // so swapped arguments would still compile. The key is only trimmed and keeps a "/" at its
    // end.
    return ServerConfig(withoutTrailingSlash(idServer), key, withoutTrailingSlash(relayServer),
        withoutTrailingSlash(apiServer));
}

QFuture<bool> setServerConfig(WindowContext &context, const ServerConfig &config,
    const ServerConfigForm &form, const SignedInUser &user)
{
    const ServerConfig clean = config.cleaned();
    if (form.showTexts)
        form.showTexts(clean);
    QFuture<bool> checked = form.setError ? check(context, clean, form) : async::ready(true);
    // The cleaned copy is what gets stored, the same texts that were shown and checked.
    return async::then(checked, &context, [&context, clean, user](bool ok) -> QFuture<bool> {
        return ok ? store(context, clean, user) : async::ready(false);
    });
}
