/*
 * Builds the search text of a list from single key presses, judging each by the time since the
 * previous one.
 */
#include "TimeoutStringBuffer.h"

#include "common/Clock.h"

TimeoutStringBuffer::TimeoutStringBuffer(Clock &clock)
    : m_clock(clock)
    , m_lastInput(clock.now())
{
}

ListSearchAction TimeoutStringBuffer::input(const QString &character)
{
    const QString typed = character.toLower();
    const auto now = m_clock.now();
    ListSearchAction action = ListSearchAction::search;
    // Exactly 1.5 s still continues the text. Typing "a", "a" asks for the next match and keeps
    // "a"; "a", "b" gives "ab".
    if (now - m_lastInput > kTimeout)
        m_text = typed;
    else if (typed == m_text)
        action = ListSearchAction::next;
    else
        m_text += typed;
    m_lastInput = now;
    return action;
}

bool isListSearchCharacter(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.size() > 1)
        return true;
    const char16_t c = text.front().unicode();
    return !(c <= 31 || (c >= 127 && c <= 159));
}
