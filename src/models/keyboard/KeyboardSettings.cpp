/*
 * Reads and changes a session's keyboard, cursor and trackpad settings in the core, and keeps no
 * settings of its own. A change is a chain: the core call comes first, and the step after it
 * brings the session's models up to date. View-only mode and showing the local cursor are toggles,
 * so their result is read back from the core before the models take it over. Steps that run later
 * hold the session through a weak pointer, since it can close in between.
 */
#include "KeyboardSettings.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace keyboardsettings {

namespace {

constexpr auto kMap = "map"_L1;
constexpr auto kLegacy = "legacy"_L1;
constexpr auto kViewOnly = "view-only"_L1;
constexpr auto kShowMyCursor = "show-my-cursor"_L1;
constexpr int kDefaultTrackpadSpeed = 100;

bool isSupported(FFI &session, const QString &mode)
{
    // A failed query counts as "not supported", so it costs the menu one mode instead of failing
    // the whole list.
    try {
        return session.sessionOps().sessionIsKeyboardModeSupported(session.sessionId(), mode);
    } catch (const std::exception &e) {
        qCWarning(lcInput).noquote() << "[Keyboard] keyboard mode support unknown:" << e.what();
        return false;
    }
}

/// Toggles `key` and answers what the core then holds (`fallback` when it does not say).
QFuture<bool> toggleAndReadBack(FFI &session, const QString &key, bool fallback)
{
    QPointer<FFI> guard(&session);
    const QUuid id = session.sessionId();
    // The toggle call names no target value: the core flips what it holds. The read therefore
    // waits for the toggle to finish, as an earlier one could still see the old value.
    return async::then(
        corecall::attempt([&] { return session.sessionOps().sessionToggleOption(id, key); }),
        &session, [guard, id, key, fallback] {
            return async::then(corecall::attempt([&] {
                return guard->sessionOps().sessionGetToggleOption(id, key);
            }),
                guard.data(),
                [fallback](const std::optional<bool> &held) { return held.value_or(fallback); });
        });
}

QFuture<void> updateKeyboardMode(QPointer<FFI> session)
{
    return session ? session->inputModel().updateKeyboardMode() : async::done();
}

} // namespace

const QList<KeyboardModeChoice> &keyboardModeChoices()
{
    static const QList<KeyboardModeChoice> choices {{u"legacy"_s, u"Legacy mode"_s},
        {u"map"_s, u"Map mode"_s}, {u"translate"_s, u"Translate mode"_s}};
    return choices;
}

QFuture<QString> keyboardMode(FFI &session)
{
    return async::then(corecall::attempt([&] {
        return session.sessionOps().sessionGetKeyboardMode(session.sessionId());
    }),
        &session,
        [](const std::optional<QString> &mode) { return mode.value_or(QString(kLegacy)); });
}

QStringList offeredKeyboardModes(FFI &session)
{
    // The application's own key path works only in one mode.
    std::optional<QString> only;
    // "legacy" is tried only when "map" is not supported. When neither is, `only` stays empty and
    // the loop below is not narrowed by the input source.
    if (session.context().stateGlobal().getInputSource()
        == QLatin1StringView(InputModel::kInputSourceUi)) {
        if (isSupported(session, kMap))
            only = kMap;
        else if (isSupported(session, kLegacy))
            only = kLegacy;
    }
    // Only a JSON true counts; a missing key or the text "true" does not make the peer a Wayland
    // one.
    const bool wayland = session.ffiModel().peerInfo().platformAdditions.value("is_wayland"_L1)
        == QJsonValue(true);
    QStringList offered;
    // A mode must pass all three tests. A peer supporting every mode gets "legacy", "map",
    // "translate" under another input source, and just "map" under the application's own. A
    // Wayland peer that supports "legacy" but not "map" gets an empty list, because the last test
    // drops "legacy".
    for (const KeyboardModeChoice &choice : keyboardModeChoices()) {
        if (only && *only != choice.mode)
            continue;
        if (!isSupported(session, choice.mode))
            continue;
        if (wayland && choice.mode != kMap)
            continue;
        offered.append(choice.mode);
    }
    return offered;
}

QFuture<void> setKeyboardMode(FFI &session, const QString &mode)
{
    QPointer<FFI> guard(&session);
    return async::then(corecall::attempt([&] {
        return session.sessionOps().sessionSetKeyboardMode(session.sessionId(), mode);
    }),
        &session, [guard] { return updateKeyboardMode(guard); });
}

QList<InputSourceChoice> supportedInputSources(ModelContext &context)
{
    QString text;
    try {
        text = context.platformFFI().mainOps().mainSupportedInputSource();
    } catch (const std::exception &e) {
        qCWarning(lcInput).noquote() << "[Keyboard] input sources unknown:" << e.what();
        return {};
    }
    if (text.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that does not parse gives a document that is no array, so this catches both cases;
    // error.error tells them apart for the log.
    if (!document.isArray()) {
        qCWarning(lcInput).noquote() << u"Failed to decode "_s + text + u", "_s
                + (error.error ? error.errorString() : u"not a list"_s);
        return {};
    }
    QList<InputSourceChoice> sources;
    for (const QJsonValue &entry : document.array()) {
        const QJsonArray pair = entry.toArray();
        // One bad entry rejects the whole list: [["a","A"],["b"]] answers nothing, not one source.
        // Elements after the second are ignored.
        if (pair.size() < 2 || !pair.at(0).isString() || !pair.at(1).isString()) {
            qCWarning(lcInput).noquote()
                << u"Failed to decode "_s + text + u", "_s + u"an entry is not a pair of texts"_s;
            return {};
        }
        sources.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return sources;
}

QString inputSource(ModelContext &context)
{
    return context.stateGlobal().getInputSource();
}

QFuture<void> setInputSource(FFI &session, const QString &id)
{
    QPointer<FFI> guard(&session);
    // The order matters: the modes on offer depend on the input source, so the mode is checked
    // after the switch, and the input model reads it last to see what the check settled on. Each
    // step looks at the session again, as it may close between them.
    return async::inSequence(&session,
        {[guard, id] {
             return guard ? guard->context().stateGlobal().setInputSource(guard->sessionId(), id)
                          : async::done();
         },
            [guard] {
                return guard ? guard->ffiModel().checkDesktopKeyboardMode() : async::done();
            },
            [guard] { return updateKeyboardMode(guard); }});
}

QFuture<void> setViewMode(FFI &session, const QString &peerId, bool value)
{
    QPointer<FFI> guard(&session);
    // `value` is not sent to the core; it only stands in when the core gives no answer, here and
    // for the cursor option read afterwards.
    return async::then(toggleAndReadBack(session, kViewOnly, value), &session,
        [guard, peerId, value](bool viewOnly) {
            guard->ffiModel().setViewOnly(peerId, viewOnly);
            return async::then(corecall::attempt([&] {
                return guard->sessionOps().sessionGetToggleOption(
                    guard->sessionId(), kShowMyCursor);
            }),
                guard.data(), [guard, value](const std::optional<bool> &show) {
                    guard->ffiModel().setShowMyCursor(show.value_or(value));
                });
        });
}

QFuture<void> setShowMyCursor(FFI &session, const QString &peerId, bool value)
{
    QPointer<FFI> guard(&session);
    return async::then(toggleAndReadBack(session, kShowMyCursor, value), &session,
        [guard, peerId](bool show) -> QFuture<void> {
            guard->ffiModel().setShowMyCursor(show);
            // The peer's cursor cannot follow two pointers: showing ours means only watching.
            if (!show || guard->ffiModel().viewOnly())
                return async::done();
            // Reached only while view-only is off, so the toggle turns it on. Without the test
            // above, a session already in view-only mode would be switched out of it.
            return async::then(toggleAndReadBack(*guard, kViewOnly, true), guard.data(),
                [guard, peerId](
                    bool viewOnly) { guard->ffiModel().setViewOnly(peerId, viewOnly); });
        });
}

std::optional<int> parseTrackpadSpeed(const QString &text)
{
    // At most nine digits keeps toInt() within an int, as 999999999 is below 2147483647. " 250 "
    // gives 250 and "+50" gives 50; "12.5" fails the pattern, while "5" and "1001" pass it and
    // fail the range.
    static const QRegularExpression number(u"^[+-]?[0-9]{1,9}$"_s);
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    const int speed = trimmed.toInt();
    if (speed < kMinTrackpadSpeed || speed > kMaxTrackpadSpeed)
        return std::nullopt;
    return speed;
}

QFuture<int> trackpadSpeed(FFI &session)
{
    const QFuture<int> read = async::then(corecall::attempt([&] {
        return session.sessionOps().sessionGetTrackpadSpeed(session.sessionId());
    }),
        &session, [](const std::optional<qint32> &speed) {
            // A stored speed out of range is replaced by 100, not moved to the nearest limit: 5
            // reads as 100, while setTrackpadSpeed() would store 10 for it.
            return speed && *speed >= kMinTrackpadSpeed && *speed <= kMaxTrackpadSpeed
                ? int(*speed)
                : kDefaultTrackpadSpeed;
        });
    // Turns a failed read into the default too, so the menu has a number to show.
    return async::recover(read, &session, kDefaultTrackpadSpeed, "[Keyboard] trackpad speed:");
}

QFuture<void> setTrackpadSpeed(FFI &session, int percent)
{
    QPointer<FFI> guard(&session);
    const int speed = std::clamp(percent, kMinTrackpadSpeed, kMaxTrackpadSpeed);
    return async::then(corecall::attempt([&] {
        return session.sessionOps().sessionSetTrackpadSpeed(session.sessionId(), speed);
    }),
        &session,
        [guard] { return guard ? guard->mouseInput().updateTrackpadSpeed() : async::done(); });
}

bool viewModeSupported(FFI &session)
{
    // Compares the peer's version; 0 means equal, so 1.2.0 itself passes.
    return versionCmp(
               session.context().platformFFI(), session.ffiModel().peerInfo().version, u"1.2.0"_s)
        >= 0;
}

bool mobileActionsSupported(FFI &session)
{
    // Judges the version alone; the peer's platform is left to the caller.
    return versionCmp(
               session.context().platformFFI(), session.ffiModel().peerInfo().version, u"1.2.7"_s)
        >= 0;
}

} // namespace keyboardsettings
