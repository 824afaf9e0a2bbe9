/*
 * Decides which entries a tab's context menu has and builds the menu from them.
 * SessionWindow::tabMenu() collects the facts from the session, its peer and its toolbar state,
 * tabMenuEntries() turns them into an ordered list without touching any widget, and the loop in
 * tabMenu() maps each entry to an action. The actions run after the menu was built, so they look
 * their tab up by key or hold a guarded session pointer.
 */
#include "SessionTabMenu.h"

#include <QMenu>

#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/Translate.h"
#include "ui/toolbar/RemoteMenuEntry.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

QList<TabMenuEntry> tabMenuEntries(const TabMenuFacts &facts)
{
    QList<TabMenuEntry> entries;
    // Unset gives neither toolbar entry; a set value offers the opposite of the present state.
    if (facts.toolbarHidden)
        entries.append(
            *facts.toolbarHidden ? TabMenuEntry::showToolbar : TabMenuEntry::hideToolbar);
    if (facts.tabCount > 1)
        entries.append(TabMenuEntry::moveToNewWindow);
    // A remote desktop window with two tabs, a visible toolbar, a Linux peer and the keyboard
    // permitted gets: hide toolbar, move, lock, Ctrl+Alt+Del, divider, copy, close.
    if (facts.kind == WindowType::RemoteDesktop && facts.keyboardPermitted && !facts.viewOnly) {
        entries.append(TabMenuEntry::insertLock);
        // A Linux peer gets this entry whatever its sasEnabled flag says; other platforms need the
        // flag.
        if (facts.platform == "Linux"_L1 || facts.sasEnabled)
            entries.append(TabMenuEntry::insertCtrlAltDel);
    }
    entries.append({TabMenuEntry::divider, TabMenuEntry::copyFingerprint, TabMenuEntry::close});
    return entries;
}

QMenu *SessionWindow::tabMenu(const QString &key, QWidget *parent)
{
    SessionController *session = sessionOf(key);
    // A null return means no menu, so the caller has to check for it.
    const ConnectionType *type = ConnectionTypeState::find(m_context.registry(), key);
    // Before the connection and the peer are known there is nothing to offer.
    if (!session || !type || !type->isValid() || !session->ffi().ffiModel().peerInfo().isSet)
        return nullptr;
    FfiModel &model = session->ffi().ffiModel();
    TabMenuFacts facts;
    facts.kind = m_kind;
    facts.tabCount = m_tabs->length();
    facts.platform = model.peerInfo().platform;
    facts.keyboardPermitted = model.peerPermissions().keyboard();
    facts.viewOnly = model.viewOnly();
    facts.sasEnabled = model.peerInfo().sasEnabled;
    ToolbarState &toolbar = ToolbarState::of(m_context, *session);
    facts.toolbarHidden = toolbar.hide();

    auto *menu = new QMenu(parent);
    menu->setObjectName(u"tabMenu"_s);
    // The untranslated text becomes the action's object name, so an action can be found whatever
    // the language. Using this window as the connection's context drops the handler once the
    // window is gone.
    auto add = [&](const QString &text, std::function<void()> run) {
        QAction *action = menu->addAction(translate(m_context, text));
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    // The session may end while the menu is open; the toggle then does nothing.
    const QPointer<SessionController> guard(session);
    const auto switchHide = [this, guard] {
        if (guard)
            (void)ToolbarState::of(m_context, *guard).switchHide(guard->ffi());
    };
    for (TabMenuEntry entry : tabMenuEntries(facts)) {
        switch (entry) {
        case TabMenuEntry::hideToolbar:
            add(u"Hide Toolbar"_s, switchHide);
            break;
        case TabMenuEntry::showToolbar:
            add(u"Show Toolbar"_s, switchHide);
            break;
        case TabMenuEntry::moveToNewWindow:
            add(u"Move tab to new window"_s, [this, key] { (void)moveTabToNewWindow(key); });
            break;
        case TabMenuEntry::insertLock:
            // The session entries come as finished actions with their own behaviour, so they
            // bypass add().
            menu->addAction(RemoteMenuEntry::insertLock(session->ffi(), {}, menu));
            break;
        case TabMenuEntry::insertCtrlAltDel:
            menu->addAction(RemoteMenuEntry::insertCtrlAltDel(session->ffi(), {}, menu));
            break;
        case TabMenuEntry::divider:
            menu->addSeparator();
            break;
        case TabMenuEntry::copyFingerprint:
            add(u"Copy Fingerprint"_s, [this, key] {
                // Read when the entry is triggered, so a fingerprint that arrived while the menu
                // was open is the one copied.
                const ObservableText *fingerprint
                    = FingerprintState::find(m_context.registry(), key);
                onCopyFingerprint(m_context, fingerprint ? fingerprint->value() : QString());
            });
            break;
        case TabMenuEntry::close:
            add(u"Close"_s, [this, key] { m_tabs->closeBy(key); });
            break;
        }
    }
    return menu;
}
