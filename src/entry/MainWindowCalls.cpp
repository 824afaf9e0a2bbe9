/*
 * Registers the handlers through which other windows ask the main window for things that it alone
 * coordinates, such as connecting, moving tabs or listing screens. A call arrives by method name
 * with one JSON argument, is checked and unpacked by the helpers here, and goes on to the window
 * manager, the models or the host channel. The answer is a future, finished at once or when the
 * work behind it is. Some handlers throw on a malformed argument, others log it or answer with
 * nothing, so a new handler has to choose one of these.
 */
#include "MainWindowCalls.h"

#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>

#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/Redaction.h"
#include "entry/WindowRuntime.h"
#include "models/accounts/UserModel.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;

namespace {

// Edges, not a size: a screen at x 1920 that is 1280 wide gives l 1920 and r 3200.
QJsonObject rectJson(const QRectF &rect)
{
    return {{u"l"_s, rect.left()}, {u"t"_s, rect.top()}, {u"r"_s, rect.right()},
        {u"b"_s, rect.bottom()}};
}

/// The integer under `key`; a call whose argument lacks it fails for its sender.
int requiredInt(const QJsonValue &argument, QLatin1StringView key)
{
    const QJsonValue value = argument.toObject().value(key);
    // toInt gives 0 for a number that is fractional or too large for an int. So 2.5 is compared
    // with 0 and refused, while 3.0 passes; a missing key or a text fails the isDouble test.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        throw std::invalid_argument(
            "\"" + std::string(key.data(), size_t(key.size())) + "\" is not an integer");
    return value.toInt();
}

/// A "connect" call names every kind flag.
void requireKindFlags(const QJsonObject &call)
{
    for (const char *flag :
        {"isFileTransfer", "isViewCamera", "isTerminal", "isTcpTunneling", "isRDP"}) {
        // The flag must be a JSON boolean: the text "true" or the number 1 is refused like a
        // missing flag.
        if (!call.value(QLatin1StringView(flag)).isBool())
            throw std::invalid_argument(std::string("connect: \"") + flag + "\" is missing");
    }
}

// Turns the end of `done` into an empty answer. When `done` fails, the continuation is skipped and
// the failure travels on in the returned future.
QFuture<QJsonValue> afterwards(QFuture<void> done)
{
    return done.then(QtFuture::Launch::Sync, [] { return QJsonValue(); });
}

/// "move_tab_to_new_window": the window id, the peer id, the session id and the kind's name,
/// joined by ",". A malformed text is logged and ignored.
void moveTab(WindowContext &context, const QString &text)
{
    // Splitting yields at least one part, even for an empty text, so parts[0] exists.
    const QStringList parts = text.split(u',');
    const QString shown = redactSecrets(text);
    bool ok = false;
    const int windowId = parts[0].toInt(&ok);
    if (!ok) {
        qCWarning(lcWindows).noquote() << u"Failed to parse window id '"_s + shown + u"': '"_s
                + parts[0].left(32) + u"' is not an integer"_s;
    }
    // A kind is set only when there are four parts or more, which is what makes reading parts[1]
    // and parts[2] below valid. Parts after the fourth are ignored.
    const auto kind = parts.size() > 3 ? windowTypeFromName(parts[3]) : std::nullopt;
    if (!kind) {
        qCWarning(lcWindows).noquote() << u"Failed to parse window type '"_s + shown
                + (parts.size() > 3 ? u"': unknown kind '"_s + parts[3].left(32) + u'\''
                                    : u"': no window type given"_s);
    }
    // Both values are checked before this point, so a text with a bad id and a bad kind logs two
    // warnings.
    if (ok && kind)
        context.multiWindowManager().moveTabToNewWindow(windowId, parts[1], parts[2], *kind);
}

void openMonitor(WindowContext &context, const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        throw std::invalid_argument("open_monitor_session: the argument is not a JSON object");
    const QJsonObject request = document.object();
    // Absent fields do not fail the call: numbers become 0 and the peer id becomes empty. Only a
    // text that is no JSON object throws.
    context.multiWindowManager().openMonitorSession(request.value("window_id"_L1).toInt(),
        request.value("peer_id"_L1).toString(), request.value("display"_L1).toInt(),
        request.value("display_count"_L1).toInt(), parseParamScreenRect(request),
        request.value("window_type"_L1).toInt());
}

} // namespace

// Call this once the core is open and the models exist. The handlers keep references to the
// runtime and its context, so both must outlive the channel's use of them.
void installMainWindowCalls(WindowRuntime &runtime)
{
    WindowContext &context = runtime.context();
    WindowChannel &channel = context.channel();
    QuorvaneMultiWindowManager &windows = context.multiWindowManager();

    channel.setHandler(u"main_window_on_top"_s, [&context](const QJsonValue &) {
        windowOnTop(context);
        return answer();
    });
    channel.setHandler(u"show"_s, [&windows](const QJsonValue &argument) {
        windows.registerActiveWindow(requiredInt(argument, "id"_L1));
        return answer();
    });
    channel.setHandler(u"hide"_s, [&windows](const QJsonValue &argument) {
        // The sender's answer waits until the window has been unregistered, unlike "show", which
        // answers at once.
        return afterwards(windows.unregisterActiveWindow(requiredInt(argument, "id"_L1)));
    });
    channel.setHandler(u"refresh_current_user"_s, [&runtime](const QJsonValue &) {
        runtime.context().windowModels().userModel().refreshCurrentUser();
        return answer();
    });
    channel.setHandler(u"rebuild"_s, [&context](const QJsonValue &) {
        reloadCurrentWindow(context);
        return answer();
    });
    channel.setHandler(u"connect"_s, [&context](const QJsonValue &argument) {
        // The check comes before the request is built, so an incomplete call throws and starts no
        // connection.
        requireKindFlags(argument.toObject());
        return afterwards(QFuture<void>(connecthelper::connectMainDesktop(
            context, ConnectRequest::fromCall(argument.toObject()))));
    });
    channel.setHandler(u"get_screen_list"_s, [&context](const QJsonValue &) {
        QJsonArray screens;
        for (const Screens::Screen &screen : context.services().screens().screens()) {
            screens.append(QJsonObject {{u"frame"_s, rectJson(screen.frame)},
                {u"visibleFrame"_s, rectJson(screen.visibleFrame)},
                {u"scaleFactor"_s, screen.scaleFactor}});
        }
        // The answer is a string holding compact JSON, not a JSON array, so the receiver has to
        // parse it once more.
        return answer(QString::fromUtf8(QJsonDocument(screens).toJson(QJsonDocument::Compact)));
    });
    channel.setHandler(u"bump_mouse"_s, [&context](const QJsonValue &argument) {
        const QJsonObject delta = argument.toObject();
        // A missing "dx" or "dy" counts as 0, and the sender learns whether the pointer moved.
        return context.hostChannel()
            .bumpMouse(delta.value("dx"_L1).toInt(), delta.value("dy"_L1).toInt())
            .then(QtFuture::Launch::Sync, [](bool moved) { return QJsonValue(moved); });
    });
    channel.setHandler(u"move_tab_to_new_window"_s, [&context](const QJsonValue &argument) {
        moveTab(context, argument.toString());
        return answer();
    });
    channel.setHandler(u"open_monitor_session"_s, [&context](const QJsonValue &argument) {
        openMonitor(context, argument.toString());
        return answer();
    });
    channel.setHandler(u"remote_window_coords"_s, [&windows](const QJsonValue &argument) {
        bool ok = false;
        // The id travels as text. Anything that does not read as an integer, a JSON number
        // included, gets the empty answer instead of a failure.
        const int windowId = argument.toString().toInt(&ok);
        if (!ok)
            return answer();
        return windows.getOtherRemoteWindowCoords(windowId).then(
            QtFuture::Launch::Sync, [](const QStringList &coords) {
                return QJsonValue(
                    QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(coords))
                                          .toJson(QJsonDocument::Compact)));
            });
    });
    // Every other method is answered with nothing (the call is still logged).
    channel.setFallbackHandler([](const QJsonValue &) { return answer(); });
    // Comes last: calls held back until the channel is ready must find their handlers in place.
    channel.setReady();
}
