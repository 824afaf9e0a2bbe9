/*
 * Builds two menu entries that differ only in label and request. Both go through entry(), which
 * ties the request and the menu's dismiss step to the action's trigger.
 */
#include "RemoteMenuEntry.h"

#include <QAction>
#include <QPointer>

#include "models/session/FFI.h"
#include "models/session/SessionRequests.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

QAction *entry(FFI &ffi, const QString &label, void (*request)(FFI &),
    std::function<void()> dismiss, QObject *parent)
{
    auto *action = new QAction(translate(ffi.context(), label), parent);
    // The untranslated label serves as the object name, so the entry can be found by the same name
    // in every language.
    action->setObjectName(label);
    QObject::connect(action, &QAction::triggered, action,
        [session = QPointer<FFI>(&ffi), request, dismiss = std::move(dismiss)] {
            // Without a session the request is skipped, yet the dismiss step below still runs.
            if (session)
                request(*session);
            // Calling an empty std::function would throw, so callers may pass none.
            if (dismiss)
                dismiss();
        });
    return action;
}

} // namespace

namespace RemoteMenuEntry {

QAction *insertCtrlAltDel(FFI &ffi, std::function<void()> dismiss, QObject *parent)
{
    return entry(ffi, u"Insert Ctrl + Alt + Del"_s, sessionrequests::sendCtrlAltDel,
        std::move(dismiss), parent);
}

QAction *insertLock(FFI &ffi, std::function<void()> dismiss, QObject *parent)
{
    return entry(ffi, u"Insert Lock"_s, sessionrequests::lockScreen, std::move(dismiss), parent);
}

} // namespace RemoteMenuEntry
