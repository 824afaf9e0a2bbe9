/*
 * Feeds one window's key presses and releases into its held-key record and clears the record on
 * deactivation. It watches the whole application, drops events for other windows, and returns
 * false throughout, so the events still reach their widgets.
 */
#include "HeldKeysFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "models/input/HeldKeys.h"
#include "ui/pages/SessionKeys.h"

HeldKeysFilter::HeldKeysFilter(HeldKeys &keys, QWidget &window)
    : QObject(&window)
    , m_keys(&keys)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool HeldKeysFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The record may be destroyed before the window that owns this filter.
    if (!m_keys)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &m_window)
            break;
        if (const auto key = sessionKeyEvent(*static_cast<QKeyEvent *>(event)))
            m_keys->onKeyEvent(*key);
        break;
    }
    case QEvent::WindowDeactivate:
        // Releases made while another window has the focus never come here.
        if (watched == &m_window)
            m_keys->clear();
        break;
    case QEvent::ApplicationDeactivate:
        m_keys->clear();
        break;
    default:
        break;
    }
    return false;
}
