/// The right end of the title bar: the hidden-tabs button (when tabs are out of sight), what
/// the page adds there, and the minimize, maximize-or-restore and close buttons. Built by
/// DesktopTab only.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ui/widgets/DesktopTabOptions.h"

class ActionIcon;
class DesktopTabController;
class DesktopTabState;
class TabDropDownButton;
class WindowContext;

class WindowActionPanel : public QWidget
{
    Q_OBJECT

public:
    /// `tail` is placed before the window buttons (may be null).
    WindowActionPanel(WindowContext &context, DesktopTabController &tabs, DesktopTabState &state,
        bool showMaximize, QWidget *tail, LabelGetter labelGetter, QWidget *parent = nullptr);

    /// The strip's hidden keys; the hidden-tabs button shows when one names a tab.
    void setHiddenKeys(const QStringList &keys);

    TabDropDownButton *hiddenTabsButton() const { return m_hiddenTabs; }
    ActionIcon *minimizeButton() const { return m_minimize; }
    ActionIcon *maximizeButton() const { return m_maximize; }
    ActionIcon *closeButton() const { return m_close; }

private:
    void showHiddenTabsButton();
    void showMaximizeButton();

    WindowContext &m_context;
    QPointer<DesktopTabController> m_tabs;
    DesktopTabState &m_state;
    QStringList m_hiddenKeys;
    TabDropDownButton *m_hiddenTabs;
    ActionIcon *m_minimize = nullptr;
    ActionIcon *m_maximize = nullptr;
    ActionIcon *m_close = nullptr;
};
