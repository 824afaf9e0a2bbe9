/*
 * Turns the state given by ResolutionsMenu::build() into menu entries, and the user's choices back
 * into calls on that same object. The original and local sizes are plain buttons, the peer's sizes
 * share one radio group, and the custom size is a widget row with its own input. Only the custom
 * row needs closeMenus and listens for refusals, since it can stay open to show why a size was not
 * accepted. The callbacks hold QPointers and do nothing once the model is gone.
 */
#include "ResolutionsSubmenu.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include "models/session/FFI.h"
#include "models/toolbar/display/CustomResolution.h"
#include "models/toolbar/display/ResolutionsMenu.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/toolbar/display/CustomResolutionRow.h"

using namespace Qt::StringLiterals;

namespace {

QString sizeLabel(FFI &session, const QString &key, QSize size)
{
    return translate(session.context(), key) + u" "_s
        + customresolution::sizeText(size.width(), size.height());
}

/// Lets an open menu lay its rows out again after one of them changed its height.
void relayout(QWidget *row, QAction *entry)
{
    // The row's parent is a QMenu only once its action has been added to one; before that there is
    // nothing to lay out. QMenu recomputes its item rectangles on ActionChanged, so a row made
    // taller by a message gets its space.
    if (auto *menu = qobject_cast<QMenu *>(row->parentWidget())) {
        QActionEvent changed(QEvent::ActionChanged, entry);
        QApplication::sendEvent(menu, &changed);
    }
}

QAction *customEntry(FFI &session, ResolutionsMenu &resolutions, const ResolutionsMenu::Entries &e,
    std::function<void()> closeMenus)
{
    auto *entry = new QWidgetAction(nullptr);
    auto *row = new CustomResolutionRow(translate(session.context(), u"resolution_custom_tip"_s),
        e.groupValue == ResolutionsMenu::kCustom, e.customStart);
    // The action owns the row from here on, so the raw pointers captured below stay valid
    // together.
    entry->setDefaultWidget(row);
    // The row is the connection's context, so destroying it on a menu rebuild also ends the
    // connection.
    QObject::connect(&resolutions, &ResolutionsMenu::refused, row, [row, entry](const QString &m) {
        row->showMessage(m);
        relayout(row, entry);
    });
    row->setOnChosen([ffi = QPointer<FFI>(&session), menu = QPointer<ResolutionsMenu>(&resolutions),
                         closeMenus](const QString &width, const QString &height) {
        if (!ffi || !menu)
            return;
        // A size that will be sent closes the menus like any entry; a refused one keeps them
        // open with the reason in the row.
        const bool sendable = customresolution::check(width, height).size.has_value();
        if (sendable)
            toolbaritems::menuDismissCallback(*ffi);
        // Called for an unsendable size too, because the model is what reports the refusal that
        // the row displays.
        menu->onChanged(ResolutionsMenu::kCustom, width, height);
        if (sendable && closeMenus)
            closeMenus();
    });
    return entry;
}

} // namespace

namespace resolutionssubmenu {

QAction *build(
    FFI &session, ResolutionsMenu &resolutions, QWidget *anchor, std::function<void()> closeMenus)
{
    const ResolutionsMenu::Entries e = resolutions.build();
    // Tested before any action is created, so the null return leaves nothing to free.
    if (!e.visible)
        return nullptr;
    const QPointer<ResolutionsMenu> menu(&resolutions);
    QList<QAction *> children;
    if (e.original) {
        children.append(toolbaritems::menuButton(
            session, sizeLabel(session, u"resolution_original_tip"_s, *e.original), [menu] {
                if (menu)
                    menu->chooseOriginal();
            }));
    }
    if (e.fitLocal) {
        children.append(toolbaritems::menuButton(
            session, sizeLabel(session, u"resolution_fit_local_tip"_s, *e.fitLocal), [menu] {
                if (menu)
                    menu->chooseFitLocal();
            }));
    }
    if (e.custom)
        children.append(customEntry(session, resolutions, e, std::move(closeMenus)));
    if (e.divider())
        children.append(toolbaritems::divider());
    // The group value marks the current size among these radios; when it is kCustom, the custom
    // row is told it is the chosen one instead.
    QList<QAction *> radios;
    for (const QString &size : e.sizes) {
        radios.append(toolbaritems::rdoMenuButton(
            session, size, size, e.groupValue,
            [menu](const QString &value) {
                if (menu)
                    menu->onChanged(value);
            },
            true));
    }
    children.append(toolbaritems::radioGroup(radios));
    return toolbaritems::submenuButton(
        session, translate(session.context(), u"Resolution"_s), children, anchor);
}

} // namespace resolutionssubmenu
