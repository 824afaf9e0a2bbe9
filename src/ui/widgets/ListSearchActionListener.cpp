/*
 * Turns key presses on a widget into search requests. The event filter passes suitable characters
 * to the buffer, whose answer picks one of the two callbacks, and other events go on to the
 * widget. The widget is the parent, so the listener is deleted with it.
 */
#include "ListSearchActionListener.h"

#include <QKeyEvent>
#include <QWidget>

ListSearchActionListener::ListSearchActionListener(
    QWidget *list, Clock &clock, Callback onNext, Callback onSearch)
    : QObject(list)
    , m_buffer(clock)
    , m_onNext(std::move(onNext))
    , m_onSearch(std::move(onSearch))
{
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(this);
    list->setFocus();
}

bool ListSearchActionListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The keypad modifier is let through below because digits typed there carry it.
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys with modifiers other than Shift are shortcuts, not text.
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier
        || !isListSearchCharacter(key->text()))
        return QObject::eventFilter(watched, event);
    const auto action = m_buffer.input(key->text());
    const Callback &callback = action == ListSearchAction::next ? m_onNext : m_onSearch;
    if (callback)
        callback(m_buffer.text());
    // Consumed even without a callback, so the list does not also react to the character.
    return true;
}
