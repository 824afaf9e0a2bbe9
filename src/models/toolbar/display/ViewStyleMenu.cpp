/*
 * Reads the session's stored view style and builds three radios that share this group value and
 * one handler. A choice runs the other way: the handler stores the style, and the canvas lays
 * itself out after the store has finished. The group value is a snapshot from the time of the
 * build.
 */
#include "ViewStyleMenu.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "models/canvas/CanvasModel.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/toolbar/display/DisplayMenuSections.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

QFuture<QList<TRadioMenu>> toolbarViewStyle(FFI &session)
{
    return corecall::attempt([&] {
        FFI *s = &session;
        return async::then(session.sessionOps().sessionGetViewStyle(session.sessionId()), s,
            [s](const std::optional<QString> &current) {
                // With no style stored the group value is empty and equals none of the three radio
                // values.
                const QString group = current.value_or(QString());
                // The radios can outlive the session, so the handler holds it weakly and a late
                // choice does nothing.
                const auto apply = [weak = QPointer<FFI>(s)](const QString &style) {
                    if (!weak)
                        return;
                    // The picture is laid out again once the core keeps the new style.
                    corecall::sendLogged(*weak, "[Toolbar] the view style was not changed:", [&] {
                        // The inner step uses the weak pointer untested and relies on the session
                        // being the guard of this continuation.
                        return async::then(
                            weak->sessionOps().sessionSetViewStyle(weak->sessionId(), style),
                            weak.data(), [weak] { return weak->canvasModel().updateViewStyle(); });
                    });
                };
                QList<TRadioMenu> radios {
                    {text(*s, u"Scale original"_s), u"original"_s, group, apply,
                        u"view_mode_original"_s},
                    {text(*s, u"Scale adaptive"_s), u"adaptive"_s, group, apply,
                        u"view_mode_adaptive"_s},
                    {text(*s, u"Scale custom"_s), u"custom"_s, group, apply, u"view_mode_custom"_s},
                };
                // "custom" keeps the menu open, so its scale row can be used at once.
                for (TRadioMenu &radio : radios)
                    radio.closesMenu = displaymenu::viewStyleClosesMenu(radio.value, group);
                // Comes after closesMenu is set, so the shortcuts are registered from finished
                // radios.
                registerRadioMenuShortcuts(
                    s->shortcutModel(), radios, toolbarshortcuts::viewStyleIds());
                return radios;
            });
    });
}
