#include "TerminalClipboardNoticeCoordinator.h"

using namespace Qt::StringLiterals;

std::optional<TerminalClipboardNoticeRequest> TerminalClipboardNoticeCoordinator::recordBlocked(
    const Recheck &recheck, const QString &optionValue, const TerminalClipboardSource &source,
    const QString &payload)
{
    if (!recheck || !recheck(source))
        return std::nullopt;
    // "N" is a refusal the user gave once: it is never asked again.
    if (optionValue != "Y"_L1 && !optionValue.isEmpty())
        return std::nullopt;
    if (m_visible && m_busy)
        return std::nullopt;

    // An unset option asks for a stored answer; "Y" (the platform refused the write) offers a
    // one-time copy. A shown banner keeps the kind of answer it asks for.
    const bool canPersist = m_visible && m_current ? m_current->canPersist : optionValue.isEmpty();
    m_current = TerminalClipboardNoticeRequest {source, payload, canPersist};
    if (m_visible) {
        Q_EMIT changed();
        return std::nullopt;
    }
    m_visible = true;
    Q_EMIT changed();
    return m_current;
}

std::optional<TerminalClipboardNoticeRequest> TerminalClipboardNoticeCoordinator::currentForSource(
    const TerminalClipboardSource &source) const
{
    if (m_current && m_current->source == source)
        return m_current;
    return std::nullopt;
}

std::optional<TerminalClipboardNoticeRequest>
TerminalClipboardNoticeCoordinator::claimCurrentAction()
{
    if (!canAct())
        return std::nullopt;
    m_busy = true;
    Q_EMIT changed();
    return m_current;
}

void TerminalClipboardNoticeCoordinator::releaseAction()
{
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT changed();
}

bool TerminalClipboardNoticeCoordinator::beginClose()
{
    if (!m_visible)
        return false;
    m_busy = true;
    Q_EMIT changed();
    return true;
}

void TerminalClipboardNoticeCoordinator::clear()
{
    m_current.reset();
    m_visible = false;
    m_busy = false;
}
