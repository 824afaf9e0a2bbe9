/// The top-level widget of every window: its own title bar (unless the system's is shown), the
/// page the window's role builds, the window's look (light or dark), and the window-wide key
/// listener of the main window. Its page can be rebuilt whole (a language change, a rebuild
/// asked by another window).
#pragma once

#include "platform/WindowManager.h"
#include "ui/theme/Theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ColorScheme;
class TitleBar;
class WindowContext;
class QVBoxLayout;

class AppWindow : public QWidget
{
    Q_OBJECT

public:
    using PageBuilder = std::function<QWidget *(AppWindow &window)>;

    AppWindow(WindowContext &context, ColorScheme &colorScheme, QWidget *parent = nullptr);
    ~AppWindow() override;

    WindowContext &context() { return m_context; }
    WindowManager &windowManager() { return *m_windowManager; }

    /// Builds the page now and remembers how, for rebuilds.
    void setPageBuilder(PageBuilder builder);
    QWidget *page() const { return m_page; }
    /// Builds the page again from scratch.
    void rebuild();

    void setTitle(const QString &title);
    /// Shows the window's own title bar (the system's is hidden) or not.
    void setOwnTitleBar(bool own);
    void setMaximizable(bool maximizable);

    ThemeMode themeMode() const { return m_themeMode; }
    bool isDark() const;
    /// Switches the window's look.
    void changeDarkMode(ThemeMode mode);

    /// The main window reports Left Shift going down and up (Right Shift does not count).
    void setReportsLeftShift(bool report) { m_reportsLeftShift = report; }

Q_SIGNALS:
    /// The user or the system asked to close the window; the role decides what happens.
    void closeRequested();
    void leftShiftChanged(bool down);
    void themeChanged(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    WindowContext &m_context;
    ColorScheme &m_colorScheme;
    std::unique_ptr<WindowManager> m_windowManager;
    TitleBar *m_titleBar;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
    PageBuilder m_pageBuilder;
    ThemeMode m_themeMode = ThemeMode::system;
    bool m_reportsLeftShift = false;
};

/// Whether a key event is the left Shift key, by the platform's own key code.
bool isLeftShift(const QKeyEvent &event);
