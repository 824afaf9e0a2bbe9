#include "AppWindow.h"

#include "app/WindowContext.h"
#include "common/Logging.h"
#include "platform/ColorScheme.h"
#include "ui/widgets/TitleBar.h"
#include "ui/widgets/Toast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Platform key codes of the left Shift key: the X11 keysym, and the Windows scan code.
constexpr quint32 kX11LeftShiftKeysym = 0xffe1;
constexpr quint32 kWindowsLeftShiftScanCode = 0x2A;

} // namespace

bool isLeftShift(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Shift)
        return false;
    return event.nativeVirtualKey() == kX11LeftShiftKeysym
        || event.nativeScanCode() == kWindowsLeftShiftScanCode;
}

AppWindow::AppWindow(WindowContext &context, ColorScheme &colorScheme, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_colorScheme(colorScheme)
    , m_windowManager(createWidgetWindowManager(this))
    , m_titleBar(new TitleBar(this))
    , m_layout(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_titleBar);
    m_context.attachTo(this);

    connect(m_windowManager.get(), &WindowManager::closeRequested, this, &AppWindow::closeRequested);
    connect(this, &QWidget::windowTitleChanged, m_titleBar, &TitleBar::setTitle);
    connect(m_titleBar, &TitleBar::closeRequested, this, &AppWindow::closeRequested);
    connect(m_titleBar, &TitleBar::minimizeRequested, this, [this] { m_windowManager->minimize(); });
    connect(m_titleBar, &TitleBar::maximizeToggleRequested, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    auto *toast = new Toast(this);
    connect(&m_context, &WindowContext::toastRequested, toast, &Toast::showMessage);
    connect(&m_colorScheme, &ColorScheme::changed, this, [this] {
        if (m_themeMode == ThemeMode::system)
            applyTheme();
    });
    qApp->installEventFilter(this);
    applyTheme();
}

AppWindow::~AppWindow()
{
    qApp->removeEventFilter(this);
}

void AppWindow::setPageBuilder(PageBuilder builder)
{
    m_pageBuilder = std::move(builder);
    rebuild();
}

void AppWindow::rebuild()
{
    if (!m_pageBuilder)
        return;
    if (m_page) {
        const auto id = m_context.windowId();
        qCInfo(lcWindows).noquote() << u"=====Global State Rebuild (win-%1)====="_s.arg(
            id ? QString::number(*id) : u"main"_s);
        m_layout->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = m_pageBuilder(*this);
    m_layout->addWidget(m_page, 1);
}

void AppWindow::setTitle(const QString &title)
{
    m_windowManager->setTitle(title);
}

void AppWindow::setOwnTitleBar(bool own)
{
    m_titleBar->setVisible(own);
}

void AppWindow::setMaximizable(bool maximizable)
{
    m_titleBar->setMaximizable(maximizable);
}

bool AppWindow::isDark() const
{
    return theme::isDark(m_themeMode, m_colorScheme);
}

void AppWindow::changeDarkMode(ThemeMode mode)
{
    m_themeMode = mode;
    applyTheme();
}

void AppWindow::applyTheme()
{
    const bool dark = isDark();
    setPalette(theme::palette(dark));
    m_titleBar->setBackgroundRole(QPalette::Window);
    Q_EMIT themeChanged(dark);
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_reportsLeftShift && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Each key event is seen once per widget it travels through; the model ignores repeats.
        if (widget && widget->window() == this && isLeftShift(*key))
            Q_EMIT leftShiftChanged(event->type() == QEvent::KeyPress);
    }
    return QWidget::eventFilter(watched, event);
}
