/// The native mouse cursor a view shows over the remote image: the shape is registered with the
/// window's native cursors once per model, shape and scale, and later uses only name its key.
/// For the window's thread.
#pragma once

#include <optional>

#include <QCursor>

#include "models/cursor/CursorData.h"

class CursorModel;

/// The cursor for `data` at `scale`; when there is no data, or its pixels must be fetched
/// first, the last remote cursor shown, or nothing (leave the choice to the view underneath).
std::optional<QCursor> buildCursorOfCache(
    CursorModel &model, const CursorDataPtr &data, double scale);
/// The last remote cursor the model handed out, or nothing.
std::optional<QCursor> shownCursor(CursorModel &model);
