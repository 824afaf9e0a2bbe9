/*
 * Lets several independent signals (session phase, peer info, the user's visibility choice, canvas
 * changes and page resizes) all end in refresh(), which compares what is wanted with the bar that
 * exists. It then removes, keeps or rebuilds the bar, so no signal needs handling of its own. The
 * buttons act through the session's input model, except for hide, which changes the dialog
 * manager's visibility flag and so comes back to refresh() by signal.
 */
#include "MobileActionsOverlay.h"

#include <QEvent>
#include <QWidget>

#include "models/canvas/CanvasModel.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/DraggablePositions.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/widgets/DraggableMobileActions.h"
#include "ui/widgets/MobileActionsPlacement.h"

MobileActionsOverlay::MobileActionsOverlay(QWidget &page, FFI &ffi, SessionPhaseTracker &phases,
    OverlayDialogManager &dialogs, DraggableKeyPosition &position)
    : QObject(&page)
    , m_page(page)
    , m_ffi(&ffi)
    , m_phases(phases)
    , m_dialogs(&dialogs)
    , m_position(position)
{
    connect(&phases, &SessionPhaseTracker::phaseChanged, this, &MobileActionsOverlay::refresh);
    connect(&ffi.ffiModel(), &FfiModel::peerInfoChanged, this, &MobileActionsOverlay::refresh);
    connect(&dialogs, &OverlayDialogManager::mobileActionsOverlayVisibleChanged, this,
        &MobileActionsOverlay::refresh);
    connect(&ffi.canvasModel(), &CanvasModel::canvasChanged, this, &MobileActionsOverlay::refresh);
    page.installEventFilter(this);
    // Covers a session whose conditions already hold, for which no signal may follow.
    refresh();
}

DraggableMobileActions *MobileActionsOverlay::bar() const
{
    return m_bar;
}

// Needs an Android peer, a first picture and the user's consent together; a destroyed session or
// dialog manager counts as no.
bool MobileActionsOverlay::wanted() const
{
    return m_ffi && m_ffi->ffiModel().isPeerAndroid()
        && m_phases.phase() == SessionPhaseTracker::Phase::imageReady && m_dialogs
        && m_dialogs->mobileActionsOverlayVisible();
}

void MobileActionsOverlay::refresh()
{
    if (!wanted()) {
        if (m_bar) {
            // Its own hide button may be what asked: it goes once that click is over.
            m_bar->hide();
            m_bar->deleteLater();
        }
        return;
    }
    const double scale = mobileactions::barScale(m_ffi->canvasModel().scale());
    // Canvas changes also arrive for mere panning, so an unchanged scale and page size keep the
    // current bar.
    if (m_bar && scale == m_barScale && m_page.size() == m_builtFor)
        return;
    // Deletion waits for the event loop; by then m_bar points at the new bar and is not cleared.
    if (m_bar)
        m_bar->deleteLater();
    m_barScale = scale;
    m_builtFor = m_page.size();
    // The first bar chooses a starting place; later ones keep the shared position, adjusted to the
    // new scale and page size.
    if (m_position.isInvalid())
        m_position.update(mobileactions::initialPosition(QSizeF(m_page.size()), scale));
    else
        m_position.tryAdjust(
            mobileactions::kBarWidth, mobileactions::kBarHeight, scale, QSizeF(m_page.size()));
    // The callbacks hold guarded pointers, since the bar may outlive the session or the dialog
    // manager.
    QPointer<FFI> ffi = m_ffi;
    QPointer<OverlayDialogManager> dialogs = m_dialogs;
    DraggableMobileActions::Actions actions;
    actions.back = [ffi] {
        if (ffi)
            (void)ffi->inputModel().onMobileBack();
    };
    actions.home = [ffi] {
        if (ffi)
            (void)ffi->inputModel().onMobileHome();
    };
    actions.recentApps = [ffi] {
        if (ffi)
            ffi->inputModel().onMobileApps();
    };
    actions.hide = [dialogs] {
        if (dialogs)
            dialogs->setMobileActionsOverlayVisible(false);
    };
    m_bar = new DraggableMobileActions(scale, m_position, std::move(actions), &m_page);
    m_bar->show();
    m_bar->raise();
}

bool MobileActionsOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_page && event->type() == QEvent::Resize)
        refresh();
    return QObject::eventFilter(watched, event);
}
