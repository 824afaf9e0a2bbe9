/// Keeps the action bar of a mobile peer (back, home, recent apps, hide) over a session page:
/// shown once the picture is there while the user wants it, built again at the picture's scale
/// whenever that or the page's size changes, at the window's remembered position. Owned by its
/// page; GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include "ui/pages/SessionPhaseTracker.h"

class DraggableKeyPosition;
class DraggableMobileActions;
class FFI;
class OverlayDialogManager;
class QWidget;

class MobileActionsOverlay : public QObject
{
    Q_OBJECT

public:
    MobileActionsOverlay(QWidget &page, FFI &ffi, SessionPhaseTracker &phases,
        OverlayDialogManager &dialogs, DraggableKeyPosition &position);

    /// The bar shown now; null while it is hidden.
    DraggableMobileActions *bar() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    bool wanted() const;

    QWidget &m_page;
    QPointer<FFI> m_ffi;
    SessionPhaseTracker &m_phases;
    QPointer<OverlayDialogManager> m_dialogs;
    DraggableKeyPosition &m_position;
    QPointer<DraggableMobileActions> m_bar;
    double m_barScale = 0;
    QSize m_builtFor;
};
