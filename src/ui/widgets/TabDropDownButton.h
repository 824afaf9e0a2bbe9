/// The hidden-tabs button of the title bar: a drop-down arrow that opens a menu of the tabs that
/// are mostly scrolled out of sight, each numbered by its position among all tabs. Choosing one
/// selects it; a tab with its own close action shows a close mark while the pointer is over its
/// row.
#pragma once

#include <QPointer>
#include <QStringList>

#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/DesktopTabOptions.h"

class DesktopTabController;
#include <QMenu>

/// One row of the hidden-tabs menu.
struct HiddenTabItem {
    QString key;
    /// "3. caption": the tab's 1-based position among all tabs, then its caption.
    QString text;
    /// Whether the tab has its own close action (the row then offers a close mark).
    bool closable = false;
};

/// The menu's rows: the tabs whose keys are in `keys`, in tab order. The caption is
/// `labelGetter` of the key when given, else the tab's label.
QList<HiddenTabItem> hiddenTabItems(
    const DesktopTabController &tabs, const QStringList &keys, const LabelGetter &labelGetter);

class TabDropDownButton : public ActionIcon
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 32;

    TabDropDownButton(DesktopTabController &tabs, Clock &clock, LabelGetter labelGetter,
        QWidget *parent = nullptr);

    void setKeys(const QStringList &keys) { m_keys = keys; }
    const QStringList &keys() const { return m_keys; }
    /// The menu as it would open now (the caller owns it).
    QMenu *buildMenu(QWidget *parent);
    /// The open menu, if any.
    QMenu *openMenu() const { return m_menu; }

private:
    void open();

    QPointer<DesktopTabController> m_tabs;
    LabelGetter m_labelGetter;
    QStringList m_keys;
    QPoint m_anchor;
    QPointer<QMenu> m_menu;
};
