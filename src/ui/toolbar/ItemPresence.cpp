/*
 * Keeps a presence flag and applies it both when it is set and when the item's parent changes, so
 * a flag set on a parentless item takes effect once it gets a parent.
 */
#include "ItemPresence.h"

#include <QEvent>
#include <QWidget>

ItemPresence::ItemPresence(QWidget &item)
    : QObject(&item)
    , m_item(item)
{
    item.installEventFilter(this);
}

void ItemPresence::setPresent(bool present)
{
    m_present = present;
    apply();
}

bool ItemPresence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_item && event->type() == QEvent::ParentChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void ItemPresence::apply()
{
    if (!m_present)
        m_item.hide();
    else if (m_item.parentWidget())
        m_item.show();
}
