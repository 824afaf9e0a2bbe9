/// The installer window's page: its own tab controller (kept in the window's registry while the
/// page lives) with the one tab "install", which cannot be closed and shows InstallPageBody,
/// under the window's title bar, on the theme's background, inside the band that resizes the
/// window.
#pragma once

#include <QWidget>

#include "ui/pages/install/InstallPageBody.h"

class AppWindow;
class DesktopTab;

class InstallPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kTabKey[] = "install";

    explicit InstallPage(AppWindow &window, InstallPageBody::FolderPicker pickFolder = {},
        QWidget *parent = nullptr);

    DesktopTab &desktopTab() const { return *m_desktopTab; }
    InstallPageBody &body() const { return *m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InstallPageBody *m_body;
    DesktopTab *m_desktopTab;
};
