/*
 * Asks the core for single facts and shapes the answers for the window: lists, labels, flags and a
 * few small actions. No state is kept here; the core, the clock and the guard objects come from
 * the caller. Functions with a future or a callback chain several core calls and hold references
 * across them, so the core and the clock must outlive the chain.
 */
#include "CoreQueries.h"

#include <cmath>
#include <memory>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/CustomScale.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "common/OptionRules.h"
#include "common/WindowsTarget.h"
#include "models/services/WindowServices.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// Used twice by shouldBeBlocked(): as the wait before the mouse time is read, and as the age below
// which a movement counts as recent.
constexpr int kMouseBlockWindowMs = 120;
const QString kInputSourceUi = u"Input source 2"_s;

} // namespace

// The result is the difference of two version numbers: negative when `a` is lower, 0 when they are
// equal, positive when it is higher. Use its sign, not its size.
qint64 versionCmp(PlatformFFI &ffi, const QString &a, const QString &b)
{
    return ffi.generalOps().versionToNumber(a) - ffi.generalOps().versionToNumber(b);
}

QStringList getPrinterNames(PlatformFFI &ffi, AppOptions &options)
{
    const QString text = ffi.mainOps().mainGetPrinterNames();
    if (text.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A failed parse gives a null document, so this test catches broken JSON as well as valid JSON
    // of another type; error.error tells the two apart in the log.
    if (!document.isArray()) {
        qCWarning(lcApp).noquote() << "failed to parse printer names, err:"
                                   << (error.error ? error.errorString() : u"not a list"_s);
        return {};
    }
    // For an application named "Demo" the entry "Demo Printer" is left out. The comparison is
    // exact, including case.
    const QString ownPrinter = options.appName() + u" Printer"_s;
    QStringList names;
    for (const QJsonValue &item : document.array()) {
        const QString name = item.isString() ? item.toString() : item.toVariant().toString();
        if (name != ownPrinter)
            names.append(name);
    }
    return names;
}

QMap<QString, QString> getHttpHeaders(AppOptions &options)
{
    // The token is read on each call, so a changed one is used from the next call on. The map
    // carries a credential and does not belong in a log.
    return {{u"Authorization"_s, u"Bearer "_s + options.localOption(u"access_token"_s)}};
}

QFuture<bool> canBeBlocked(PlatformFFI &ffi, QObject *guard)
{
    QuorvaneMainOps &core = ffi.mainOps();
    auto byOptions = [&core, guard] {
        // Both options are always read, in this order.
        return async::then(
            core.mainGetOption(u"access-mode"_s), guard, [&core, guard](const QString &mode) {
                return async::then(core.mainGetOption(u"allow-remote-config-modification"_s), guard,
                    [mode](const QString &allow) {
                        // "view" and "full" decide by themselves. For any other mode the result is
                        // the opposite of the option: modification allowed means not blockable.
                        if (mode == "view"_L1)
                            return true;
                        if (mode == "full"_L1)
                            return false;
                        return !options::option2bool(u"allow-remote-config-modification"_s, allow);
                    });
            });
    };
    // The control permissions come first, and their answer is inverted: "true" means modification
    // is enabled, so nothing may be blocked. Any other text than "true" or "false" leaves the
    // decision to the two options.
    return async::then(core.mainGetCommon(u"is-remote-modify-enabled-by-control-permissions"_s),
        guard, [byOptions](const QString &byPermissions) {
            if (byPermissions == "true"_L1)
                return async::ready(false);
            if (byPermissions == "false"_L1)
                return async::ready(true);
            return byOptions();
        });
}

void shouldBeBlocked(PlatformFFI &ffi, Clock &clock, QObject *guard,
    std::function<void(bool)> setBlock, std::function<QFuture<bool>()> check)
{
    auto measure = [&ffi, &clock, guard, setBlock] {
        // Taken before the wait, so the age of the last movement is measured from the start of the
        // check and does not include the 120 ms.
        const qint64 checkedAt = clock.msecsSinceEpoch();
        QuorvaneMainOps &core = ffi.mainOps();
        async::then(core.mainCheckMouseTime(), guard, [&core, &clock, guard, setBlock, checkedAt] {
            clock.singleShot(std::chrono::milliseconds(kMouseBlockWindowMs), guard,
                [&core, guard, setBlock, checkedAt] {
                    async::then(
                        core.mainGetMouseTime(), guard, [setBlock, checkedAt](double mouseTime) {
                            // With the check at 10000 and the last movement at 9950 the age is 50
                            // ms and blocks; a movement at 9800 gives 200 ms and does not. A
                            // movement during the wait gives a negative age, which blocks too.
                            const double sinceMove = double(checkedAt) - mouseTime;
                            setBlock(!std::isnan(sinceMove) && sinceMove < kMouseBlockWindowMs);
                        });
                });
        });
    };
    if (!check)
        return measure();
    // A failed check has to reach this handler as well, so that the block is lifted. The error is
    // tested before result(), which would throw it again.
    async::onFinished(check(), guard, [setBlock, measure](QFuture<bool> allowed) {
        if (async::errorOf(allowed) || !allowed.result()) {
            setBlock(false);
            return;
        }
        measure();
    });
}

bool useCompatibleUiMode(PlatformFFI &ffi)
{
    const auto build = ffi.osBuildNumber();
    // Without a known build number the answer is false; isWin10() does the same.
    return build && getWindowsTarget(*build) == WindowsTarget::w7;
}

bool isWin10(PlatformFFI &ffi)
{
    const auto build = ffi.osBuildNumber();
    return build && getWindowsTarget(*build) == WindowsTarget::w10;
}

bool isInputSourceUi(StateGlobal &state)
{
    return state.getInputSource() == kInputSourceUi;
}

QString getConnectionText(PlatformFFI &ffi, bool secure, bool direct, const QString &streamType)
{
    QString key;
    if (secure)
        key = direct ? u"Direct and encrypted connection"_s : u"Relayed and encrypted connection"_s;
    else
        key = direct ? u"Direct and unencrypted connection"_s
                     : u"Relayed and unencrypted connection"_s;
    const QString text = translate(ffi, key);
    if (streamType.isEmpty())
        return text;
    // A relayed, encrypted session with the type "Relay" reads "Relayed and encrypted connection
    // (TCP)". The type in brackets is not translated.
    const QString shown = streamType == "Relay"_L1 ? u"TCP"_s : streamType;
    return text + u" ("_s + shown + u")"_s;
}

QString getDesktopTabLabel(PlatformFFI &ffi, const QString &peerId, const QString &alias)
{
    // NB: a link's "?key=" part is a secret of the session, not part of its name.
    QString label = alias.isEmpty() ? peerIdForDisplay(peerId) : alias;
    try {
        QJsonParseError error {};
        const QJsonDocument record
            = QJsonDocument::fromJson(ffi.mainOps().mainGetPeerSync(peerId).toUtf8(), &error);
        // Thrown to reach the handler below, which only logs: an unreadable record costs the label
        // its host name and nothing else.
        if (!record.isObject())
            throw std::runtime_error(error.error ? error.errorString().toStdString()
                                                 : "the peer record is not an object");
        const QJsonValue hostname
            = record.object().value("info"_L1).toObject().value("hostname"_L1);
        const QString host = hostname.toString();
        // "123" with host "office-pc" becomes "123@office-pc", while the alias "Office-PC" stays
        // as it is, since case is ignored.
        if (!host.isEmpty() && !label.toLower().contains(host.toLower()))
            label += u"@"_s + host;
    } catch (const std::exception &error) {
        qCDebug(lcApp) << "Failed to get hostname:" << error.what();
    }
    return label;
}

namespace {

/// Refreshes display `index` and then the ones after it. The count is read again before each
/// step, so a display that went away is not asked for.
QFuture<void> refreshDisplaysFrom(QuorvaneSessionOps &core, QObject *guard, const QUuid &sessionId,
    const std::function<int()> &displayCount, int index)
{
    if (index >= displayCount())
        return async::done();
    // The next display is asked for only after this refresh has finished: with two displays 0,
    // then 1, then the end at index 2.
    return async::then(core.sessionRefresh(sessionId, quint64(index)), guard,
        [&core, guard, sessionId, displayCount, index] {
            return refreshDisplaysFrom(core, guard, sessionId, displayCount, index + 1);
        });
}

} // namespace

QFuture<void> sessionRefreshVideo(PlatformFFI &ffi, QObject *guard, const QUuid &sessionId,
    std::function<int()> currentDisplay, std::function<int()> displayCount)
{
    QuorvaneSessionOps &core = ffi.sessionOps();
    const int current = currentDisplay();
    // -1 stands for all displays and must not reach the cast, which would turn it into a huge
    // index.
    if (current != -1)
        return core.sessionRefresh(sessionId, quint64(current));
    return refreshDisplaysFrom(core, guard, sessionId, displayCount, 0);
}

QFuture<int> getSessionCustomScalePercent(PlatformFFI &ffi, const QUuid &sessionId)
{
    return ffi.sessionOps()
        .sessionGetUiOption(sessionId, u"custom_scale_percent"_s)
        .then(QtFuture::Launch::Sync,
            [](const std::optional<QString> &text) { return customscale::parsePercent(text); });
}

QFuture<double> getSessionCustomScale(PlatformFFI &ffi, const QUuid &sessionId)
{
    return getSessionCustomScalePercent(ffi, sessionId)
        .then(QtFuture::Launch::Sync,
            [](int percent) { return customscale::percentToScale(percent); });
}

void onCopyFingerprint(ModelContext &context, const QString &fingerprint)
{
    PlatformFFI &ffi = context.platformFFI();
    // Leaves the clipboard untouched when there is nothing to copy.
    if (fingerprint.isEmpty()) {
        context.windowServices().showToast(translate(ffi, u"no fingerprints"_s));
        return;
    }
    QGuiApplication::clipboard()->setText(fingerprint);
    context.windowServices().showToast(fingerprint + u"\n"_s + translate(ffi, u"Copied"_s));
}
