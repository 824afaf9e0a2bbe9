/// What the cursor models of one window share: the two built-in cursors (made on first use and
/// kept as long as the window), the counter that numbers cursor models so their native keys
/// differ, and the window's native cursors. Found through the window's instance registry;
/// lives on the window's thread.
#pragma once

#include <QImage>
#include <QObject>

#include "models/cursor/CursorData.h"
#include "models/cursor/NativeCursors.h"

class ModelContext;

/// A built-in cursor: its image (drawn by the view when no remote shape is known) and its data
/// (for the native cursor).
struct PredefinedCursor {
    QString id;
    QImage image;
    CursorDataPtr cursorData;
};

class WindowCursors : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The window's shared cursor state, made on first use.
    static WindowCursors &of(ModelContext &context);

    /// The default dot "-1".
    const PredefinedCursor &preDefaultCursor();
    /// The forbidden sign "-2".
    const PredefinedCursor &preForbiddenCursor();

    /// A number no other cursor model of this window has had.
    int nextInstanceNumber() { return m_nextInstance++; }

    NativeCursors &nativeCursors() { return m_native; }

private:
    std::optional<PredefinedCursor> m_default;
    std::optional<PredefinedCursor> m_forbidden;
    int m_nextInstance = 0;
    NativeCursors m_native;
};
