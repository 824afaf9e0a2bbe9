/*
 * Builds a menu action whose handler holds the session weakly, so choosing the entry after the
 * session has gone does nothing.
 */
#include "ToolbarMenuEntry.h"

#include <QAction>
#include <QPointer>

#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/window/Translate.h"

QAction *toolbarMenuEntry(FFI &ffi, const QString &label, std::function<void()> action)
{
    auto *entry = new QAction(translate(ffi.context(), label));
    // The object name is the untranslated label, so it stays the same in every language.
    entry->setObjectName(label);
    entry->setEnabled(bool(action));
    if (!action)
        return entry;
    QObject::connect(entry, &QAction::triggered, entry,
        [session = QPointer<FFI>(&ffi), action = std::move(action)] {
            if (!session)
                return;
            session->mouseInput().refreshMousePos();
            action();
        });
    return entry;
}
