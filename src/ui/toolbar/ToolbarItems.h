/// The entries of the session toolbar's menus: a plain entry, a checkbox, a radio and a nested
/// submenu, each bound to its session. Choosing an entry first runs the dismiss step, which
/// re-sends the last local pointer position to the peer (the pointer left the image for the
/// menu), then its handler; an entry without a handler is disabled and does neither. A radio
/// that does not close the menu skips the dismiss step. Texts are shown as given (callers
/// translate). The menus that show these are `ToolbarMenu`s, which take the entries over.
/// GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;
class QAction;
class QWidget;

namespace toolbaritems {

/// Re-sends a pointer move at the last local pointer position.
void menuDismissCallback(FFI &session);

/// A plain entry; `trailing` (taken over) stands at its right end, e.g. an edit icon button.
/// `indent` pixels move it right, under the entry it refines (in a menu with checkboxes).
QAction *menuButton(FFI &session, const QString &text, std::function<void()> onPressed,
    QWidget *trailing = nullptr, int indent = 0);
/// A checkbox; its handler gets the new value. An absent value shows unchecked. `indent` as
/// for `menuButton`.
QAction *ckbMenuButton(FFI &session, const QString &text, std::optional<bool> value,
    std::function<void(bool)> onChanged, int indent = 0);
/// A radio of the group whose current value is `groupValue`; its handler gets `value`. Without
/// `closeOnActivate` the menu stays open.
QAction *rdoMenuButton(FFI &session, const QString &text, const QString &value,
    const QString &groupValue, std::function<void(const QString &)> onChanged,
    bool closeOnActivate);
/// Makes the radios one exclusive group, drawn as radio buttons; returns them.
QList<QAction *> radioGroup(const QList<QAction *> &radios);
/// An entry opening a nested menu of `children` (taken over); `anchor` is a widget of the
/// session window, for the pointer tracking.
QAction *submenuButton(
    FFI &session, const QString &text, const QList<QAction *> &children, QWidget *anchor);
/// A separator line.
QAction *divider();
/// A row that is a widget of its own (a slider, a button row); taken over.
QAction *widgetEntry(QWidget *widget);

/// The entries the builders describe.
QAction *fromEntry(FFI &session, const TToggleMenu &entry);
QAction *fromEntry(FFI &session, const TRadioMenu &entry, bool closeOnActivate);
QAction *fromEntry(FFI &session, const TTextMenu &entry);
/// A menu its model describes whole, drawn in order: each run of radios one exclusive group,
/// dividers as lines, indented entries under the ones they refine, a trailing picture without
/// an action of its own in the colours of `near`.
QList<QAction *> fromEntries(
    FFI &session, const QList<ToolbarMenuEntry> &entries, const QWidget &near);

} // namespace toolbaritems
