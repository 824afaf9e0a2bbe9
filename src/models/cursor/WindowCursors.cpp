/*
 * Creates the cursor state of a window on first request and hands the same object to later
 * callers. The registry is both the place to look it up and its owner, so callers keep references
 * and delete nothing.
 */
#include "WindowCursors.h"

#include "models/cursor/BuiltinCursors.h"
#include "models/window/ModelContext.h"

namespace {

PredefinedCursor predefined(const QString &id, const QImage &image, QPoint hotSpot)
{
    return {
        id, image, std::make_shared<CursorData>(QString(), id, image, hotSpot.x(), hotSpot.y())};
}

} // namespace

WindowCursors &WindowCursors::of(ModelContext &context)
{
    if (auto *shared = context.registry().find<WindowCursors>())
        return *shared;
    // Owned by the registry, which outlives every other object of the window.
    auto *shared = new WindowCursors(&context.registry());
    context.registry().put(shared);
    return *shared;
}

const PredefinedCursor &WindowCursors::preDefaultCursor()
{
    // Built once; the returned reference stays valid as long as this object, because the value is
    // not replaced afterwards.
    if (!m_default) {
        const QImage dot = builtincursors::defaultDot();
        m_default
            = predefined(builtincursors::kDefaultId, dot, builtincursors::defaultDotHotSpot(dot));
    }
    return *m_default;
}

const PredefinedCursor &WindowCursors::preForbiddenCursor()
{
    if (!m_forbidden) {
        m_forbidden = predefined(
            builtincursors::kForbiddenId, builtincursors::forbiddenSign(), QPoint(0, 0));
    }
    return *m_forbidden;
}
