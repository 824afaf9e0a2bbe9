/*
 * Stores the requested offset, unclamped, before asking the view to scroll.
 */
#include "ScrollController.h"

void ScrollController::jumpTo(double offset)
{
    if (!m_position)
        return;
    m_position->offset = offset;
    Q_EMIT jumpRequested(offset);
}
