/*
 * Builds a window around one replaceable page. The body widget holds the page, and the dialog
 * manager and toasts use that same body, so a rebuild can swap the page beneath them. The
 * constructor attaches the window to its context, fills the dialog services, creates the dialog
 * manager and session services, and last installs an application-wide event filter. Signals of the
 * context become toasts; signals of the window manager and the theme become a close request and a
 * cross-fade. The destructor takes back the filter and the context registration before it deletes
 * the dialogs.
 */
#include "AppWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/Logging.h"
#include "models/window/Translate.h"
#include "ui/dialogs/BackActionHooks.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/ThemeCrossFade.h"
#include "ui/windows/WindowSessionServices.h"

using namespace Qt::StringLiterals;

namespace {

// Platform key codes of the left Shift key: the X11 keysym, and the Windows scan code.
constexpr quint32 kX11LeftShiftKeysym = 0xffe1;
constexpr quint32 kWindowsLeftShiftScanCode = 0x2A;

} // namespace

bool isLeftShift(const QKeyEvent &event)
{
    // Qt gives both Shift keys the same key value, so the native codes have to tell them apart.
    if (event.key() != Qt::Key_Shift)
        return false;
    // One match is enough: an X11 event is recognised by its keysym, a Windows event by its scan
    // code.
    return event.nativeVirtualKey() == kX11LeftShiftKeysym
        || event.nativeScanCode() == kWindowsLeftShiftScanCode;
}

AppWindow::AppWindow(WindowContext &context, ColorScheme &colorScheme, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_windowManager(createWidgetWindowManager(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_theme(new WindowTheme(context.options(), colorScheme, this))
    , m_backHooks(new BackActionHooks(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body, 1);
    m_body->setObjectName(u"overlayArea"_s);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_context.attachTo(this);

    // The translate callback may be called after the context is gone; the guarded pointer then
    // makes it return the key untranslated.
    QPointer<WindowContext> guardedContext(&m_context);
    m_dialogServices.translate = [guardedContext](const QString &key) {
        return guardedContext ? translate(guardedContext->platformFFI(), key) : key;
    };
    // The services must be filled before the dialog manager is constructed, because it receives
    // them there.
    m_dialogServices.options = &m_context.options();
    m_dialogServices.clock = &m_context.clock();
    m_dialogServices.backHooks = m_backHooks;
    m_dialogs = new OverlayDialogManager(m_dialogServices, this);
    m_dialogs->setWindowOverlay(m_body);
    m_sessionServices = std::make_unique<WindowSessionServices>(*this);
    m_context.setSessionWindow(m_sessionServices.get());

    connect(
        m_windowManager.get(), &WindowManager::closeRequested, this, &AppWindow::closeRequested);
    // The other theme fades in over the old look instead of replacing it at once.
    connect(m_theme, &WindowTheme::aboutToChangeDark, this,
        [this] { ThemeCrossFade::start(*this, m_context.clock()); });
    connect(&m_context, &WindowContext::toastRequested, this,
        [this](const QString &text) { showToast(text); });
    connect(&m_context, &WindowContext::sessionToastRequested, this,
        [this](const QString &text, bool error, int durationMs) {
            // One session toast at a time: a new one replaces the one shown.
            delete m_sessionToast.data();
            m_sessionToast
                = Toast::showSessionToast(m_body, text, error, durationMs, m_dialogServices.clock);
        });
    connect(&m_context, &WindowContext::loadingToastRequested, this,
        [this](int durationMs) { Toast::showLoading(m_body, durationMs, m_dialogServices.clock); });
    qApp->installEventFilter(this);
}

AppWindow::~AppWindow()
{
    // Removed first, so events sent while the members are torn down no longer reach this filter.
    qApp->removeEventFilter(this);
    // The registration is cleared only while it is still this window's own, so that of another
    // window is left in place.
    if (&m_context.sessionWindow() == m_sessionServices.get())
        m_context.setSessionWindow(nullptr);
    // The window's dialogs go before the widgets they show in.
    delete m_dialogs;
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
        // The old page leaves the layout at once but is deleted later by the event loop, so a
        // rebuild started from one of its own handlers can still return into live objects.
        m_bodyLayout->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = m_pageBuilder(*this);
    m_bodyLayout->addWidget(m_page, 1);
    // Open dialogs and toasts stay above the new page.
    m_page->lower();
}

void AppWindow::setTitle(const QString &title)
{
    m_windowManager->setTitle(title);
}

void AppWindow::showToast(const QString &text, QPointF alignment)
{
    Toast::showToast(m_body, text, alignment, m_dialogServices.clock);
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter sits on the application and sees events for other windows and non-widget objects
    // too, hence the cast and the window comparison below.
    if (m_reportsLeftShift && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Each key event is seen once per widget it travels through; the model ignores repeats.
        if (widget && widget->window() == this && isLeftShift(*key))
            Q_EMIT leftShiftChanged(type == QEvent::KeyPress);
    }
    if (type == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        // A press that a child ignores travels up through its parents and passes here for each of
        // them. Acting only when the window itself is the target runs the back action once per
        // press.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The mouse's back button is this window's back action; an open dialog consumes it.
        if (widget && widget->isWindow() && widget == this && m_backHooks->handleBack())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
