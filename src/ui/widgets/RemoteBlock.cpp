/*
 * Wraps a view and, while blocked, lays a shield over it and strips its widgets of keyboard focus.
 * The pointer's entry starts the check, whose answer arrives through setBlocked; its exit unblocks
 * without asking. setBlocked lets only real changes through to preventMouseKey, which saves the
 * focus policies on blocking and restores them on unblocking, so the two must alternate.
 */
#include "RemoteBlock.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {

/// Lies over the view while it is blocked and takes every pointer event, so nothing inside reacts.
class Shield : public QWidget
{
public:
    Shield(bool veil, QWidget *parent)
        : QWidget(parent)
        , m_veil(veil)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_veil)
            QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
    }
    // Stops these events before they reach the usual handlers. Accepting them also keeps them from
    // passing on to the parent; the rest, painting included, takes the normal route.
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }

private:
    bool m_veil;
};

} // namespace

RemoteBlock::RemoteBlock(QWidget *view, bool mask, BlockCheck check, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_shield(new Shield(mask, this))
    , m_check(std::move(check))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    m_shield->hide();
}

void RemoteBlock::setBlocked(bool blocked)
{
    // A second block in a row would save NoFocus as each widget's own policy, and the later
    // restore would end on it.
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    preventMouseKey(blocked);
    Q_EMIT blockedChanged(blocked);
}

void RemoteBlock::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_check)
        m_check(this, [this](bool block) { setBlocked(block); });
}

void RemoteBlock::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setBlocked(false);
}

void RemoteBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shield is not in the layout, so its size has to be kept in step by hand.
    m_shield->setGeometry(rect());
}

void RemoteBlock::preventMouseKey(bool block)
{
    m_shield->setGeometry(rect());
    m_shield->setVisible(block);
    // The view became a child after the shield and would otherwise stack above it.
    if (block)
        m_shield->raise();
    if (!m_view)
        return;
    if (block) {
        // No keyboard focus inside while blocked; each widget gets its own policy back after.
        QList<QWidget *> widgets = m_view->findChildren<QWidget *>();
        // findChildren returns descendants only, so the view itself is added.
        widgets.prepend(m_view);
        for (QWidget *widget : std::as_const(widgets)) {
            m_focusPolicies.append({widget, widget->focusPolicy()});
            widget->setFocusPolicy(Qt::NoFocus);
        }
        // Changing the policy does not take focus from a widget that already has it.
        if (QWidget *focused = QApplication::focusWidget();
            focused && (focused == m_view || m_view->isAncestorOf(focused)))
            focused->clearFocus();
    } else {
        for (const auto &[widget, policy] : std::as_const(m_focusPolicies)) {
            // A widget destroyed during the block leaves a null pointer here.
            if (widget)
                widget->setFocusPolicy(policy);
        }
        m_focusPolicies.clear();
    }
}
