/*
 * Asks the core for facts and settings and turns the answers into values, labels or actions for
 * the windows. Some functions read the core synchronously and return at once; others chain
 * asynchronous calls in which each step starts only after the previous answer, with callbacks tied
 * to a guard object. Errors are treated by purpose: canBeBlocked and sessionRefreshVideo pass them
 * to their future, while label and printer queries fall back to a usable result. Nothing is cached
 * between calls, so each call sees the core's current answers.
 */
#include "CoreQueries.h"

#include "app/AppOptions.h"
#include "app/StateGlobal.h"
#include "app/Translate.h"
#include "app/WindowContext.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/CustomScale.h"
#include "common/Logging.h"
#include "common/OptionRules.h"
#include "common/WindowsTarget.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the wait before the mouse time is read and as the limit for calling a movement
// recent.
constexpr int kMouseBlockWindowMs = 120;
const QString kInputSourceUi = u"Input source 2"_s;

} // namespace

qint64 versionCmp(PlatformFFI &ffi, const QString &a, const QString &b)
{
    // Negative when the number of `a` is lower, zero when both are equal, positive when it is
    // higher.
    return ffi.ffiBind().versionToNumber(a) - ffi.ffiBind().versionToNumber(b);
}

QStringList getPrinterNames(PlatformFFI &ffi, AppOptions &options)
{
    const QString text = ffi.ffiBind().mainGetPrinterNames();
    // Empty text means no printers and is not worth a warning, unlike text that cannot be parsed.
    if (text.isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isArray()) {
        qCWarning(lcApp).noquote() << "failed to parse printer names, err:"
                                   << (error.error ? error.errorString() : u"not a list"_s);
        return {};
    }
    // The program's own printer is left out: for an application named "Foo" that is "Foo Printer",
    // compared exactly, including case.
    const QString ownPrinter = options.appName() + u" Printer"_s;
    QStringList names;
    for (const QJsonValue &item : document.array()) {
        const QString name = item.isString() ? item.toString() : item.toVariant().toString();
        if (name != ownPrinter)
            names.append(name);
    }
    return names;
}

QMap<QString, QString> getHttpHeaders(PlatformFFI &ffi)
{
    // The token is read on each call, so a new login takes effect with the next request. An empty
    // token still produces the header.
    return {{u"Authorization"_s, u"Bearer "_s + ffi.ffiBind().mainGetLocalOption(u"access_token"_s)}};
}

// True means that remote changes to the configuration are not allowed. A "true" or "false" from
// the control permissions settles it at once. Otherwise access mode "view" gives true and "full"
// gives false, and with any other mode the modification option decides, inverted: option on gives
// false.
QFuture<bool> canBeBlocked(PlatformFFI &ffi, QObject *guard)
{
    // QPromise can only be moved, while several callbacks need it, so they share one. If they are
    // all dropped before answering, its destruction cancels the future.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto answer = [promise](bool value) {
        promise->addResult(value);
        promise->finish();
    };
    auto fail = [promise](std::exception_ptr error) {
        // Storing the exception does not complete the future; finish is needed on this path as
        // well.
        promise->setException(error);
        promise->finish();
    };
    QuorvaneImpl &core = ffi.ffiBind();
    async::onFinished(core.mainGetCommon(u"is-remote-modify-enabled-by-control-permissions"_s), guard,
        [&core, guard, answer, fail](QFuture<QString> byPermissions) {
            if (auto error = async::errorOf(byPermissions))
                return fail(error);
            if (byPermissions.result() == "true"_L1)
                return answer(false);
            if (byPermissions.result() == "false"_L1)
                return answer(true);
            // Both options are always read, in this order.
            async::onFinished(core.mainGetOption(u"access-mode"_s), guard,
                [&core, guard, answer, fail](QFuture<QString> accessMode) {
                    if (auto error = async::errorOf(accessMode))
                        return fail(error);
                    async::onFinished(core.mainGetOption(u"allow-remote-config-modification"_s), guard,
                        [mode = accessMode.result(), answer, fail](QFuture<QString> allow) {
                            if (auto error = async::errorOf(allow))
                                return fail(error);
                            if (mode == "view"_L1)
                                return answer(true);
                            if (mode == "full"_L1)
                                return answer(false);
                            answer(!options::option2bool(u"allow-remote-config-modification"_s,
                                                         allow.result()));
                        });
                });
        });
    return promise->future();
}

// Calls setBlock(false) when the check fails or says no. If a mouse query fails instead, setBlock
// is not called at all and the caller's earlier state stands.
void shouldBeBlocked(PlatformFFI &ffi, QObject *guard, std::function<void(bool)> setBlock,
                     std::function<QFuture<bool>()> check)
{
    // Captures the callbacks by value because it may run after this function has returned; `ffi`
    // is held by reference and must outlive the queries.
    auto measure = [&ffi, guard, setBlock] {
        // Taken before the core is asked, since the later comparison is against this moment and
        // not against the time the answer arrives.
        const qint64 checkedAt = QDateTime::currentMSecsSinceEpoch();
        QuorvaneImpl &core = ffi.ffiBind();
        async::onFinished(core.mainCheckMouseTime(), guard, [&core, guard, setBlock, checkedAt](QFuture<void> checked) {
            if (async::errorOf(checked))
                return;
            QTimer::singleShot(kMouseBlockWindowMs, guard, [&core, guard, setBlock, checkedAt] {
                async::onFinished(core.mainGetMouseTime(), guard, [setBlock, checkedAt](QFuture<double> mouseTime) {
                    if (async::errorOf(mouseTime))
                        return;
                    const double sinceMove = double(checkedAt) - mouseTime.result();
                    // With checkedAt 10000, a mouse time of 9950 gives 50 and blocks, while 9800
                    // gives 200 and does not. A movement during the wait, say 10050, gives -50 and
                    // blocks too. A value that is not a number never blocks.
                    setBlock(!std::isnan(sinceMove) && sinceMove < kMouseBlockWindowMs);
                });
            });
        });
    };
    if (!check)
        return measure();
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
    // An unknown build number counts as not needing the compatible mode.
    return build && getWindowsTarget(*build) == WindowsTarget::w7;
}

bool isInputSourceUi(StateGlobal &state)
{
    return state.getInputSource() == kInputSourceUi;
}

QString getConnectionText(PlatformFFI &ffi, bool secure, bool direct, const QString &streamType)
{
    // Whole sentences are the translation keys, so rewording one here would also need its
    // translations changed.
    QString key;
    if (secure)
        key = direct ? u"Direct and encrypted connection"_s : u"Relayed and encrypted connection"_s;
    else
        key = direct ? u"Direct and unencrypted connection"_s : u"Relayed and unencrypted connection"_s;
    const QString text = translate(ffi, key);
    if (streamType.isEmpty())
        return text;
    // A relayed, encrypted session with stream type "Relay" reads "Relayed and encrypted
    // connection (TCP)" before translation; other types are shown as they come.
    const QString shown = streamType == "Relay"_L1 ? u"TCP"_s : streamType;
    return text + u" ("_s + shown + u")"_s;
}

QString getDesktopTabLabel(PlatformFFI &ffi, const QString &peerId, const QString &alias)
{
    QString label = alias.isEmpty() ? peerId : alias;
    try {
        QJsonParseError error{};
        const QJsonDocument record
            = QJsonDocument::fromJson(ffi.ffiBind().mainGetPeerSync(peerId).toUtf8(), &error);
        if (!record.isObject())
            throw std::runtime_error(error.error ? error.errorString().toStdString()
                                                 : "the peer record is not an object");
        const QJsonValue hostname = record.object().value("info"_L1).toObject().value("hostname"_L1);
        const QString host = hostname.toString();
        // Avoids naming the host twice, ignoring case: alias "Office" with host "PC-7" gives
        // "Office@PC-7", but alias "pc-7 desk" stays as it is. A record without a host name adds
        // nothing.
        if (!host.isEmpty() && !label.toLower().contains(host.toLower()))
            label += u"@"_s + host;
    } catch (const std::exception &error) {
        qCDebug(lcApp) << "Failed to get hostname:" << error.what();
    }
    return label;
}

namespace {

// Refreshes one display, then calls itself for the next when that one is done. With two displays
// it asks for 0 and 1, and index 2 finishes the promise; with none it finishes at once. The first
// error ends the chain and the remaining displays are not asked for.
void refreshDisplaysFrom(QuorvaneImpl &core, QObject *guard, const QUuid &sessionId,
                         const std::function<int()> &displayCount, int index,
                         const std::shared_ptr<QPromise<void>> &promise)
{
    // The count is read again before each step, so a display that went away is not asked for.
    if (index >= displayCount()) {
        promise->finish();
        return;
    }
    async::onFinished(core.sessionRefresh(sessionId, quint64(index)), guard,
                      [&core, guard, sessionId, displayCount, index, promise](QFuture<void> done) {
                          if (auto error = async::errorOf(done)) {
                              promise->setException(error);
                              promise->finish();
                              return;
                          }
                          refreshDisplaysFrom(core, guard, sessionId, displayCount, index + 1, promise);
                      });
}

} // namespace

QFuture<void> sessionRefreshVideo(PlatformFFI &ffi, QObject *guard, const QUuid &sessionId,
                                  std::function<int()> currentDisplay,
                                  std::function<int()> displayCount)
{
    QuorvaneImpl &core = ffi.ffiBind();
    const int current = currentDisplay();
    // An index of -1 selects no single display, so the displays are refreshed one after another
    // below.
    if (current != -1)
        return core.sessionRefresh(sessionId, quint64(current));
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    refreshDisplaysFrom(core, guard, sessionId, displayCount, 0, promise);
    return promise->future();
}

QFuture<int> getSessionCustomScalePercent(PlatformFFI &ffi, const QUuid &sessionId)
{
    return ffi.ffiBind()
        .sessionGetUiOption(sessionId, u"custom_scale_percent"_s)
        .then(QtFuture::Launch::Sync, [](const std::optional<QString> &text) {
            return customscale::parsePercent(text);
        });
}

QFuture<double> getSessionCustomScale(PlatformFFI &ffi, const QUuid &sessionId)
{
    return getSessionCustomScalePercent(ffi, sessionId)
        .then(QtFuture::Launch::Sync, [](int percent) { return customscale::percentToScale(percent); });
}

void onCopyFingerprint(WindowContext &context, const QString &fingerprint)
{
    PlatformFFI &ffi = context.platformFFI();
    // Without a fingerprint the clipboard keeps its content and only a message is shown.
    if (fingerprint.isEmpty()) {
        Q_EMIT context.toastRequested(translate(ffi, u"no fingerprints"_s));
        return;
    }
    QGuiApplication::clipboard()->setText(fingerprint);
    Q_EMIT context.toastRequested(fingerprint + u"\n"_s + translate(ffi, u"Copied"_s));
}
