/// The main window's page: its tab controller with the one "Home" tab that shows the home
/// page, under the main window's own title bar. In a build that only takes incoming
/// connections, selecting the home tab gives the window the home card's fixed size.
#pragma once

#include <QWidget>

class DesktopTab;
class DesktopTabController;
class WindowContext;

class DesktopTabPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kHomeKey[] = "Home";
    static constexpr QRgb kSelectedBorderColor = 0xFFDC2626;
    static constexpr QRgb kUnselectedTabColor = 0xFFEDF1F5;

    /// Takes `home` as the home tab's page.
    DesktopTabPage(WindowContext &context, QWidget *home, QWidget *parent = nullptr);

    DesktopTabController &tabs() const { return *m_tabs; }
    DesktopTab &desktopTab() const { return *m_desktopTab; }

private:
    void onSelected(const QString &key);

    WindowContext &m_context;
    DesktopTabController *m_tabs; // child
    DesktopTab *m_desktopTab;
};
