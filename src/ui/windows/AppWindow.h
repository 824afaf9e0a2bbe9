/// The top-level widget of every window: the page the window's role builds (which draws the
/// window's own title bar), the window's theme, its dialogs and toasts (shown over the page),
/// and the window-wide key listener of the main window. Its page can
/// be rebuilt whole (a language change, a rebuild asked by another window); dialogs and toasts
/// stay.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "platform/WindowManager.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/widgets/Toast.h"

class BackActionHooks;
class ColorScheme;
class OverlayDialogManager;
class WindowContext;
class WindowSessionServices;
class WindowTheme;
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
    WindowTheme &theme() { return *m_theme; }

    /// Builds the page now and remembers how, for rebuilds.
    void setPageBuilder(PageBuilder builder);
    QWidget *page() const { return m_page; }
    /// Builds the page again from scratch.
    void rebuild();

    void setTitle(const QString &title);

    /// The area of the page, and over it dialogs and toasts.
    QWidget *overlayArea() const { return m_body; }
    /// What the dialog managers and toasts of this window use (a session's manager too).
    const DialogServices &dialogServices() const { return m_dialogServices; }
    /// The manager of the window's own dialogs.
    OverlayDialogManager &dialogManager() { return *m_dialogs; }
    BackActionHooks &backActionHooks() { return *m_backHooks; }
    void showToast(const QString &text, QPointF alignment = Toast::kDefaultAlignment);

    /// The main window reports Left Shift going down and up (Right Shift does not count).
    void setReportsLeftShift(bool report) { m_reportsLeftShift = report; }

Q_SIGNALS:
    /// The user or the system asked to close the window; the role decides what happens.
    void closeRequested();
    void leftShiftChanged(bool down);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowContext &m_context;
    std::unique_ptr<WindowManager> m_windowManager;
    QWidget *m_body;
    QPointer<Toast> m_sessionToast;
    QVBoxLayout *m_bodyLayout;
    WindowTheme *m_theme;
    BackActionHooks *m_backHooks;
    DialogServices m_dialogServices;
    OverlayDialogManager *m_dialogs;
    /// What the window does for its sessions; handed to the context while the window lives.
    std::unique_ptr<WindowSessionServices> m_sessionServices;
    QPointer<QWidget> m_page;
    PageBuilder m_pageBuilder;
    bool m_reportsLeftShift = false;
};

/// Whether a key event is the left Shift key, by the platform's own key code.
bool isLeftShift(const QKeyEvent &event);
