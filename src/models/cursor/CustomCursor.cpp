/*
 * Turns a cursor shape into the native cursor for one model and scale, registering its pixels only
 * when the model does not know the key yet. The model keeps the keys and the last one shown, while
 * the window's native cursors hold the images.
 */
#include "CustomCursor.h"

#include "common/Logging.h"
#include "models/cursor/CursorModel.h"
#include "models/cursor/NativeCursors.h"

std::optional<QCursor> shownCursor(CursorModel &model)
{
    if (!model.lastShownKey())
        return std::nullopt;
    return model.nativeCursors().cursor(*model.lastShownKey());
}

std::optional<QCursor> buildCursorOfCache(
    CursorModel &model, const CursorDataPtr &data, double scale)
{
    if (!data)
        return shownCursor(model);
    const QString key = model.nativeKey(*data, scale);
    if (!model.hasKey(key)) {
        // A registration at another scale no longer holds this shape's pixels for this key.
        model.forgetRegistration(data->id());
        // No key is added on this path, so a later call comes back here and registers the shape
        // once its pixels have arrived.
        if (!data->data()) {
            model.restorePixels(data->id());
            return shownCursor(model);
        }
        qCDebug(lcSession).noquote() << QStringLiteral("Register custom cursor with key %1 (%2,%3)")
                                            .arg(key)
                                            .arg(data->hotx())
                                            .arg(data->hoty());
        model.nativeCursors().registerCursor(key, *data->data(), data->scaledWidth(),
            data->scaledHeight(), {data->hotx(), data->hoty()});
        model.addKey(key);
        model.registered(data);
    }
    model.shown(*data, key);
    return model.nativeCursors().cursor(key);
}
