/*
 * Maps the name of a core event to an action and runs it. A call looks the name up in a constant
 * table, bundles the model, ids and source into a Dispatch, and hands that to the row's function
 * with the event. Short rows are lambdas that call a model directly; the longer ones are functions
 * from sessionevents. Actions that complete at once return a finished future, the others return
 * the future of the work they began, and an exception becomes a failed future, so callers see
 * every outcome in the same form.
 */
#include "SessionEventDispatcher.h"

#include "common/Async.h"
#include "common/Logging.h"
#include "models/chat/SessionChat.h"
#include "models/cm/ServerModel.h"
#include "models/cursor/CursorModel.h"
#include "models/files/SessionFiles.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionEventActions.h"
#include "models/session/SessionMessageBoxes.h"
#include "models/session/SessionReconnect.h"
#include "models/window/ModelContext.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;
using namespace sessionevents;

namespace {

// Limits how much of an event's name reaches the log, since the name is taken from the event and
// could be of any length.
constexpr qsizetype kLoggedName = 64;

using Action = QFuture<void> (*)(const Dispatch &d, const QJsonObject &event);

// The action is a plain function pointer, so a row's lambda must capture nothing; whatever it
// needs arrives through the Dispatch and the event.
struct Row {
    QLatin1StringView name;
    Action action;
};

// The search takes the first match, so a name repeated further down would never run. A new event
// needs only a row here, and eventNames() then lists it as well.
const Row kRows[] = {
    {"msgbox"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The handler's own future is returned, so the event counts as handled only when that
            // finishes. The toast row below reports completion as soon as its call returns.
            return d.model.messageBoxes().handleMsgBox(e, d.sessionId);
        }},
    {"toast"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.messageBoxes().handleToast(e);
            return done();
        }},
    {"set_multiple_windows_session"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleMultipleWindowsSession(e, d.sessionId);
            return done();
        }},
    {"peer_info"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return d.model.handlePeerInfo(e, d.peerId, false);
        }},
    {"sync_peer_info"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleSyncPeerInfo(e, d.sessionId, d.peerId);
            return done();
        }},
    {"sync_platform_additions"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handlePlatformAdditions(e);
            return done();
        }},
    {"connection_ready"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // Both flags accept a JSON true or the text "true"; a missing one reads as false, and
            // a missing stream type as empty text.
            d.model.setConnectionType(d.peerId, truth(e, "secure"_L1), truth(e, "direct"_L1),
                textOr(e, "stream_type"_L1));
            // Reached only if the readers above did not throw: a "stream_type" that is not text
            // fails the event and leaves the reconnect state as it was.
            d.model.reconnecting().resetRestartReconnectState();
            return done();
        }},
    {"switch_display"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleSwitchDisplay(e, d.sessionId, d.peerId);
            return done();
        }},
    {"cursor_id"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The last cursor id is updated before the event is handled; keep this order when
            // changing either call.
            d.model.updateLastCursorId(e);
            d.model.handleCursorId(e);
            return done();
        }},
    {"cursor_position"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The cursor model is reached through the session object, so a position that arrives
            // after that object has gone is dropped without an error.
            if (d.ffi)
                d.ffi->cursorModel().updateCursorPosition(e, d.peerId);
            return done();
        }},
    {"clipboard"_L1, clipboard},
    {"permission"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.peerPermissions().update(e, d.peerId);
            return done();
        }},
    {"chat_client_mode"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // These messages carry no conversation id of their own, so the fixed client mode id
            // selects the conversation.
            return chatReceive(d, SessionChat::clientModeID, textOr(e, "text"_L1));
        }},
    {"chat_server_mode"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The id must be decimal text: "7" selects conversation 7, while a missing id or the
            // JSON number 7 fails the event before any text is delivered.
            return chatReceive(d, decimal(e, "id"_L1), textOr(e, "text"_L1));
        }},
    {"terminal_response"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            if (d.ffi)
                d.ffi->routeTerminalResponse(e);
            return done();
        }},
    {"file_dir"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The file rows differ only in the member function they pass; toFiles() does the
            // shared checks and reports completion once the call returns.
            return toFiles(d, e, &SessionFiles::receiveFileDir);
        }},
    {"empty_dirs"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::receiveEmptyDirs);
        }},
    {"job_progress"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::tryUpdateJobProgress);
        }},
    {"job_done"_L1, jobDone},
    {"job_error"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::handleJobError);
        }},
    {"override_file_confirm"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::postOverrideFileConfirm);
        }},
    {"load_last_job"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::loadLastJob);
        }},
    {"update_folder_files"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toFiles(d, e, &SessionFiles::updateFolderFiles);
        }},
    {"add_connection"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // Unlike the file rows, this returns the server model's own future, so the event stays
            // unfinished while that work runs.
            return toServer(d, e, &ServerModel::addConnection);
        }},
    {"on_client_remove"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toServer(d, e, &ServerModel::onClientRemove);
        }},
    {"update_quality_status"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            if (d.ffi)
                d.ffi->qualityMonitorModel().updateQualityStatus(e);
            return done();
        }},
    {"update_block_input_state"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.updateBlockInputState(e, d.peerId);
            return done();
        }},
    {"update_privacy_mode"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            // The event serves only as a signal: its content is ignored, and the model is given
            // just the session and peer ids.
            return d.model.updatePrivacyMode(d.sessionId, d.peerId);
        }},
    {"show_elevation"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            // The flag belongs to the window's server model, but it changes only while this
            // session object exists.
            if (d.ffi)
                d.context.windowModels().serverModel().setShowElevation(truth(e, "show"_L1));
            return done();
        }},
    {"cancel_msgbox"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.messageBoxes().cancelMsgBox(e, d.sessionId);
            return done();
        }},
    {"switch_back"_L1, switchBack},
    {"portable_service_running"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handlePortableServiceRunning(e);
            return done();
        }},
    {"on_url_scheme_received"_L1, urlSchemeReceived},
    {"on_voice_call_waiting"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            return toChat(d, &SessionChat::onVoiceCallWaiting);
        }},
    {"on_voice_call_started"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            return toChat(d, &SessionChat::onVoiceCallStarted);
        }},
    {"on_voice_call_closed"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            return toChat(d, &SessionChat::onVoiceCallClosed);
        }},
    {"on_voice_call_incoming"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            return toChat(d, &SessionChat::onVoiceCallIncoming);
        }},
    {"update_voice_call_state"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            return toServer(d, e, &ServerModel::updateVoiceCallState);
        }},
    {"fingerprint"_L1, fingerprint},
    {"sync_peer_hash_password_to_personal_ab"_L1, syncPeerHashPassword},
    {"cm_file_transfer_log"_L1, cmFileTransferLog},
    {"sync_peer_option"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleSyncPeerOption(e, d.peerId);
            return done();
        }},
    {"follow_current_display"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleFollowCurrentDisplay(e, d.sessionId, d.peerId);
            return done();
        }},
    {"use_texture_render"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleUseTextureRender(e, d.sessionId);
            return done();
        }},
    // Known, and deliberately nothing to do.
    {"selected_files"_L1, [](const Dispatch &, const QJsonObject &) { return done(); }},
    {"send_emptry_dirs"_L1, [](const Dispatch &, const QJsonObject &) { return done(); }},
    {"record_status"_L1, recordStatus},
    {"printer_request"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handlePrinterRequest(e, d.sessionId);
            return done();
        }},
    {"screenshot"_L1,
        [](const Dispatch &d, const QJsonObject &e) {
            d.model.handleScreenshot(e, d.sessionId);
            return done();
        }},
    {"exit_relative_mouse_mode"_L1,
        [](const Dispatch &d, const QJsonObject &) {
            // Both branches must yield a future; without a session object there is no input model
            // to call, so a finished one stands in.
            return d.ffi ? d.ffi->inputModel().exitRelativeMouseModeWithKeyRelease() : done();
        }},
    {"shortcut_triggered"_L1, shortcutTriggered},
};

// Null means no action, whether the name is missing, not text or not in the table. The comparison
// is exact and case-sensitive.
const Row *rowOf(const QJsonValue &name)
{
    if (!name.isString())
        return nullptr;
    const QString text = name.toString();
    // A linear search: an unknown name costs one comparison per row.
    for (const Row &row : kRows) {
        if (row.name == text)
            return &row;
    }
    return nullptr;
}

} // namespace

// The ids are copied, so the dispatcher does not depend on the caller's variables. The model is
// held weakly and may be destroyed first.
SessionEventDispatcher::SessionEventDispatcher(
    FfiModel &model, const QUuid &sessionId, const QString &peerId, Source source)
    : m_model(&model)
    , m_sessionId(sessionId)
    , m_peerId(peerId)
    , m_source(source)
{
}

QFuture<void> SessionEventDispatcher::operator()(const QJsonObject &event) const
{
    if (!m_model)
        return done();
    // The lookup comes before the Dispatch is built, so an unknown event never touches the model.
    const Row *row = rowOf(event.value("name"_L1));
    if (!row) {
        qCDebug(lcSession).noquote()
            << "Event is not handled in the fixed branch:" << nameOf(event);
        return done();
    }
    // Holds references to this dispatcher's ids and lives only until the action returns. The
    // session object is fetched anew for each event and may be null, which the rows using it check
    // for.
    const Dispatch dispatch {
        *m_model, m_model->ffi(), m_model->context(), m_sessionId, m_peerId, m_source, row->name};
    try {
        return row->action(dispatch, event);
    } catch (...) {
        // Catches what the action throws before returning, such as a key of the wrong kind. Errors
        // in later work arrive through the future it returned.
        return async::failed(std::current_exception());
    }
}

QString SessionEventDispatcher::nameOf(const QJsonObject &event)
{
    // A name that is not text is still shown in its text form, so the number 5 is logged as "5",
    // although rowOf() never matches it.
    const std::optional<QString> name = textForm(event, "name"_L1);
    return name ? name->left(kLoggedName) : u"null"_s;
}

QStringList SessionEventDispatcher::eventNames()
{
    QStringList names;
    for (const Row &row : kRows)
        names.append(QString(row.name));
    return names;
}
