/*
 * Gathers the asynchronous answers the display menu is built from and turns them into the facts
 * its section table works on. start() opens a new generation and issues the reads; read() attaches
 * a handler to each, which writes one slot of m_values and emits arrived(), so the answers may
 * come in whatever order. facts() can be called at any moment and treats an absent slot as an
 * empty text or a false flag. The session is held weakly, and start(), facts() and
 * privacyModeState() each return early once it is gone.
 */
#include "DisplayMenuReads.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/window/ModelContext.h"

DisplayMenuReads::DisplayMenuReads(FFI &session, const QString &peerId,
    DisplayMenuBuilders builders, std::function<QFuture<bool>()> canAdjustWindow, QObject *parent)
    : QObject(parent)
    , m_session(&session)
    , m_peerId(peerId)
    , m_builders(std::move(builders))
    , m_canAdjustWindow(std::move(canAdjustWindow))
{
}

// Binds one future to one slot of m_values through a member pointer, so the same code serves
// texts, numbers and entry lists. The generation is copied when the read is issued: if start()
// runs twice, the answers to generation 1 find m_generation at 2 and return before touching a slot
// or emitting.
template <class T>
void DisplayMenuReads::read(
    const QFuture<T> &future, std::optional<T> Values::*slot, const char *what)
{
    const quint64 generation = m_generation;
    async::onFinished(future, this, [this, generation, slot, what](const QFuture<T> &answer) {
        if (generation != m_generation)
            return; // a newer set of reads replaced this one
        if (const std::exception_ptr error = async::errorOf(answer)) {
            // The section stays empty, as for a read that never answered.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCDebug(lcSession) << "[DisplayMenu]" << what << "failed:" << e.what();
            } catch (...) {
                qCDebug(lcSession) << "[DisplayMenu]" << what << "failed";
            }
            // Clears the slot even after start(true), so a value kept from the earlier set does
            // not outlive a failed refresh.
            m_values.*slot = std::nullopt;
        } else {
            m_values.*slot = answer.result();
        }
        Q_EMIT arrived();
    });
}

void DisplayMenuReads::start(bool keepShown)
{
    // Raised before the session check, so answers still on their way are dropped even when no new
    // reads can follow.
    ++m_generation;
    if (!keepShown)
        m_values = {};
    if (!m_session)
        return;
    FFI &session = *m_session;
    QuorvaneSessionOps &core = session.sessionOps();
    const QUuid id = session.sessionId();
    // NB: the core answers the calls of one session in the order they were made, so a style
    // stored just before this set is what these reads see.
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    // A style the core has no value for becomes an empty text: the slot then counts as answered,
    // not as pending.
    read(async::then(core.sessionGetViewStyle(id), this, text), &Values::viewStyle, "view style");
    read(async::then(core.sessionGetScrollStyle(id), this, text), &Values::scrollStyle,
        "scroll style");
    // Without a stored thickness the slider shows the one the canvas uses.
    read(async::then(core.sessionGetEdgeScrollEdgeThickness(id), this,
             [ffi = m_session](const std::optional<int> &value) {
                 return value.value_or(ffi ? ffi->canvasModel().edgeScrollEdgeThickness()
                                           : CanvasModel::kDefaultEdgeThickness);
             }),
        &Values::edgeThickness, "band thickness");
    if (m_canAdjustWindow)
        read(m_canAdjustWindow(), &Values::canAdjustWindow, "window fit");
    if (m_builders.viewStyle)
        read(m_builders.viewStyle(session), &Values::viewStyleRadios, "view style entries");
    if (m_builders.imageQuality)
        read(m_builders.imageQuality(session, m_peerId), &Values::imageQuality,
            "image quality entries");
    if (m_builders.codec)
        read(m_builders.codec(session), &Values::codec, "codec entries");
    // The cursor options are for remote control only; the toggles drop what needs it.
    if (m_builders.cursor && session.connType() == ConnType::defaultConn)
        read(m_builders.cursor(session, m_peerId), &Values::cursor, "cursor entries");
    if (m_builders.displayToggles)
        read(m_builders.displayToggles(session, m_peerId), &Values::displayToggles,
            "display toggles");
}

QString DisplayMenuReads::privacyModeState() const
{
    if (!m_session)
        return {};
    return toolbarbuilders::privacyModeState(*m_session, m_peerId);
}

displaymenu::Facts DisplayMenuReads::facts(int privacyModeEntries, bool virtualDisplayMenu) const
{
    displaymenu::Facts facts;
    if (!m_session)
        return facts;
    const FfiModel &model = m_session->ffiModel();
    facts.remoteControl = m_session->connType() == ConnType::defaultConn;
    facts.viewStyle = m_values.viewStyle.value_or(QString());
    facts.scrollStyle = m_values.scrollStyle.value_or(QString());
    // Needs an arrived list with at least one entry: an empty list leaves the section out just as
    // a pending one does.
    facts.codecEntries = m_values.codec && !m_values.codec->isEmpty();
    facts.virtualDisplayMenu = virtualDisplayMenu;
    facts.cursorEntries = m_values.cursor && !m_values.cursor->isEmpty();
    facts.toggleEntries = m_values.displayToggles && !m_values.displayToggles->isEmpty();
    facts.peerSupportsPrivacyMode = model.peerInfo().features.privacyMode;
    facts.keyboard = model.peerPermissions().keyboard();
    facts.privacyModeState = privacyModeState();
    facts.privacyModeEntries = privacyModeEntries;
    return facts;
}
