/*
 * Pointer moves arrive through mouseMoveEvent or, over row widgets, through the event filter that
 * childEvent installs, and both end in trackPointer, which stores the position on the session.
 * Left releases and the choosing keys are offered to triggerKeepingOpen first; what it declines
 * goes on to QMenu, which handles it as usual. The keep-open mark is a dynamic property of the
 * action itself, so the menu holds no list of such entries.
 */
#include "ToolbarMenu.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidgetAction>

#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "ui/toolbar/ToolbarTheme.h"

namespace {

constexpr char kKeepOpenProperty[] = "velthar.keepMenuOpen";

} // namespace

ToolbarMenu::ToolbarMenu(FFI &session, QWidget *anchor, QWidget *parent)
    : QMenu(parent)
    , m_session(&session)
    , m_anchor(anchor)
{
    // The theme's colours are written into the style text here, once, when the menu is made.
    setStyleSheet(toolbartheme::defaultMenuStyle(anchor ? anchor : parent));
    // The menu acts on its session only: it closes when its page is hidden (another tab).
    if (anchor)
        anchor->installEventFilter(this);
}

void ToolbarMenu::setKeepOpen(QAction *action, bool keepOpen)
{
    action->setProperty(kKeepOpenProperty, keepOpen);
}

bool ToolbarMenu::keepsOpen(const QAction *action)
{
    return action && action->property(kKeepOpenProperty).toBool();
}

void ToolbarMenu::setEntries(const QList<QAction *> &entries)
{
    const QList<QAction *> old = actions();
    for (QAction *action : old) {
        removeAction(action);
        // An action owned by someone else is only taken out of the menu, not destroyed.
        if (action->parent() == this)
            action->deleteLater();
    }
    for (QAction *action : entries) {
        action->setParent(this);
        addAction(action);
    }
    adjustSize();
}

void ToolbarMenu::trackPointer(QPointF globalPosition)
{
    if (!m_session || !m_anchor)
        return;
    QWidget *sessionWindow = m_anchor->window();
    m_session->mouseInput().setLastPointerPosition(sessionWindow->mapFromGlobal(globalPosition));
}

void ToolbarMenu::childEvent(QChildEvent *event)
{
    // Rows that are widgets of their own (sliders, button rows) get the pointer's moves first.
    if (event->added() && event->child()->isWidgetType()) {
        auto *row = static_cast<QWidget *>(event->child());
        // With WA_Hover a row gets HoverMove events even while no mouse button is held.
        row->setAttribute(Qt::WA_Hover);
        row->installEventFilter(this);
    }
    QMenu::childEvent(event);
}

bool ToolbarMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches two kinds of object: the anchor, of which only hiding matters, and the
    // rows, of which only the moves do.
    if (watched == m_anchor) {
        if (event->type() == QEvent::Hide && isVisible())
            close();
        return QMenu::eventFilter(watched, event);
    }
    if (event->type() == QEvent::HoverMove) {
        const auto *row = static_cast<QWidget *>(watched);
        trackPointer(row->mapToGlobal(static_cast<QHoverEvent *>(event)->position()));
    } else if (event->type() == QEvent::MouseMove) {
        trackPointer(static_cast<QMouseEvent *>(event)->globalPosition());
    }
    return QMenu::eventFilter(watched, event);
}

void ToolbarMenu::mouseMoveEvent(QMouseEvent *event)
{
    trackPointer(event->globalPosition());
    QMenu::mouseMoveEvent(event);
}

bool ToolbarMenu::triggerKeepingOpen(QAction *action)
{
    // Disabled entries, submenus and widget rows are left to QMenu even when they carry the mark.
    if (!keepsOpen(action) || !action->isEnabled() || action->menu()
        || qobject_cast<QWidgetAction *>(action))
        return false;
    action->activate(QAction::Trigger);
    return true;
}

void ToolbarMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton
        && triggerKeepingOpen(actionAt(event->position().toPoint()))) {
        // QMenu does not see this release; passing it on would trigger the entry a second time and
        // close the menu.
        event->accept();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

void ToolbarMenu::keyPressEvent(QKeyEvent *event)
{
    const bool choose = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    if (choose && triggerKeepingOpen(activeAction())) {
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
}
