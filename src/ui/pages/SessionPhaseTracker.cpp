/*
 * Reduces two facts of the session's model to one phase and announces it when it changes. Each
 * connected signal leads to update(), which reads both facts afresh, so their order does not
 * matter and the phase can also go back.
 */
#include "SessionPhaseTracker.h"

#include "app/WindowContext.h"
#include "common/Clock.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"

SessionPhaseTracker::SessionPhaseTracker(WindowContext &context, FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_ffi(&ffi)
{
    FfiModel &model = ffi.ffiModel();
    connect(&model, &FfiModel::peerInfoChanged, this, &SessionPhaseTracker::update);
    connect(&model, &FfiModel::waitForFirstImageChanged, this, &SessionPhaseTracker::update);
    connect(&model, &FfiModel::changed, this, &SessionPhaseTracker::update);
    // Catches up with a session already under way. Nobody can be connected to phaseChanged yet, so
    // the creator has to read phase() itself.
    update();
}

void SessionPhaseTracker::notePrivacyModeToggled()
{
    m_privacyModeToggledAt = m_context.clock().now();
}

void SessionPhaseTracker::update()
{
    if (!m_ffi)
        return;
    const FfiModel &model = m_ffi->ffiModel();
    const Phase next = !model.peerInfo().isSet ? Phase::connecting
        : model.waitForFirstImage()            ? Phase::waitingForImage
                                               : Phase::imageReady;
    // Without this, a further signal in the imageReady phase would dismiss dialogs opened since.
    if (next == m_phase)
        return;
    m_phase = next;
    if (next == Phase::imageReady) {
        // The limit is inclusive: a toggle 3000 ms ago keeps the dialogs, one 3001 ms ago or none
        // at all lets them be dismissed.
        const bool recentToggle = m_privacyModeToggledAt
            && m_context.clock().now() - *m_privacyModeToggledAt <= kPrivacyModeDialogGrace;
        if (!recentToggle) {
            if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&m_ffi->dialogManager()))
                dialogs->manager().dismissAll();
        }
    }
    Q_EMIT phaseChanged(next);
}
