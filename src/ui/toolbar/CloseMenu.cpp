/*
 * Closes the peer's connection after the note step has answered. A click runs `closeSession`,
 * which starts the question and leaves the closing to a continuation, so the button returns at
 * once.
 */
#include "CloseMenu.h"

#include "common/Async.h"
#include "models/dialogs/ConnEndNote.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

CloseMenu::CloseMenu(const QString &peerId, FFI &ffi, QWidget *parent, AskNote askNote)
    : IconMenuButton(ffi.context(),
        {.assetName = u":/velthar/toolbar/close.svg"_s,
            .tooltip = u"Close"_s,
            .color = toolbartheme::kRedColor,
            .hoverColor = toolbartheme::kRedHoverColor,
            .onPressed = {},
            .topLevel = true},
        parent)
    , m_peerId(peerId)
    , m_ffi(&ffi)
    , m_askNote(askNote ? std::move(askNote) : AskNote(&closeCancelledByNote))
{
    setObjectName(u"closeMenu"_s);
    connect(this, &QAbstractButton::clicked, this, &CloseMenu::closeSession);
}

void CloseMenu::closeSession()
{
    if (!m_ffi)
        return;
    // The continuation holds copies and no `this`, since the button or the session may be gone
    // before the user answers.
    QPointer<FFI> session = m_ffi;
    const QString peerId = m_peerId;
    async::onFinished(
        m_askNote(*m_ffi), m_ffi.data(), [session, peerId](const QFuture<bool> &asked) {
            // A note that failed to show has been logged; the close goes on.
            const bool cancelled = !async::errorOf(asked) && asked.result();
            // Only an answer of true stops the close. The error is checked first because result()
            // would rethrow the failure.
            if (!cancelled && session)
                session->context().sessionWindow().closeConnection(peerId);
        });
}
