/// An icon button of the session toolbar that opens a submenu: its icon (or a white-tinted SVG)
/// on a rounded background in the toolbar's active colour, the hover colour under the pointer.
/// The submenu's entries are asked of the getter every time the menu opens, so they follow the
/// session's current state; nothing is cached between openings. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QIcon>
#include <QList>
#include <QPointer>

#include "ui/toolbar/ToolbarMenu.h"
#include "ui/widgets/HoverMenuButton.h"

class FFI;
class QAction;

class IconSubmenuButton : public HoverMenuButton
{
    Q_OBJECT

public:
    /// Gives the submenu's entries for the button; the menu takes them over.
    using MenuChildrenGetter = std::function<QList<QAction *>(IconSubmenuButton &)>;

    struct Options {
        /// A text key.
        QString tooltip {};
        /// The SVG, used when no `icon` is given.
        QString svg {};
        std::optional<QIcon> icon {};
        MenuChildrenGetter menuChildrenGetter {};
        /// The submenu's style sheet; the toolbar's menu style when empty.
        QString menuStyle {};
        double width = 32;
    };

    IconSubmenuButton(FFI &ffi, Options options, QWidget *parent = nullptr);

    FFI *ffi() const;
    /// The submenu while it is open (or built and not yet closed).
    ToolbarMenu *menu() const { return m_menu; }
    /// Builds the submenu afresh from the getter and opens it under the button.
    void openMenu();
    /// Asks the getter again for the open submenu's entries, after a choice that changes what
    /// the menu shows; nothing while the menu is closed.
    void rebuildMenu();

    QSize sizeHint() const override;

private:
    QPointer<FFI> m_ffi;
    MenuChildrenGetter m_menuChildrenGetter;
    QString m_menuStyle;
    int m_width;
    QPointer<ToolbarMenu> m_menu;
};
