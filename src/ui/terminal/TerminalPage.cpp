/*
 * Joins one terminal model to a shared peer connection, a view and a tab. The constructor takes
 * the connection, registers the model on it and builds the view; opening or the waiting dialog
 * follows on a later event loop turn, and the destructor undoes these steps. The model's callbacks
 * drive the rest: its size reports set the padding and first allow focus, its changes end the
 * waiting dialog, and its closing closes the tab. Work that would re-enter the model or the tab
 * controller is put off with zero timers.
 */
#include "TerminalPage.h"

#include <cmath>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/Logging.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalClipboard.h"
#include "models/terminal/TerminalConnectionManager.h"
#include "models/terminal/TerminalModel.h"
#include "models/terminal/TerminalSelection.h"
#include "models/window/DesktopTabController.h"
#include "ui/terminal/TerminalView.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kTerminalSidePadding = 5;
constexpr double kTerminalDefaultVerticalPadding = 2;

void logTerminalPage(const QString &line)
{
    qCDebug(lcWindows).noquote() << "[TerminalPage]"_L1 << line;
}

} // namespace

QString TerminalPage::tabKeyOf(const QString &peerId, int terminalId)
{
    return peerId + u'_' + QString::number(terminalId);
}

std::optional<QString> TerminalPage::peerOfTabKey(const QString &key)
{
    // A peer id may hold underscores itself, so the split is at the last one: "a_b_2" gives the
    // peer "a_b". A key without an underscore, or with nothing before it, is refused here, and
    // "a_x" below because "x" is no number.
    const qsizetype split = key.lastIndexOf(u'_');
    if (split <= 0)
        return std::nullopt;
    bool ok = false;
    (void)key.mid(split + 1).toInt(&ok);
    return ok ? std::optional<QString>(key.left(split)) : std::nullopt;
}

QMarginsF TerminalPage::calculatePadding(double height, std::optional<double> cellHeight)
{
    const QMarginsF fallback(kTerminalSidePadding, kTerminalDefaultVerticalPadding,
        kTerminalSidePadding, kTerminalDefaultVerticalPadding);
    if (!std::isfinite(height) || height <= 0 || !cellHeight || !std::isfinite(*cellHeight)
        || *cellHeight <= 0)
        return fallback;
    // With a height of 605 and rows of 20, 30 rows fit and 5 is left over, so 2.5 goes above and
    // 2.5 below.
    const double rows = std::floor(height / *cellHeight);
    const double remainder = height - rows * *cellHeight;
    if (rows <= 0 || !std::isfinite(remainder) || remainder < 0)
        return fallback;
    return {kTerminalSidePadding, remainder / 2, kTerminalSidePadding, remainder / 2};
}

TerminalPage::TerminalPage(
    WindowContext &context, DesktopTabController &tabs, TerminalPageArgs args, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(tabs)
    , m_args(std::move(args))
    , m_tabKey(tabKeyOf(m_args.peerId, m_args.terminalId))
{
    setObjectName(u"terminalPage"_s);
    connect(&tabs, &DesktopTabController::selectedChanged, this, &TerminalPage::onTabStateChanged);

    FFI &ffi = TerminalConnectionManager::of(context).getConnection(m_args.peerId, m_args.password,
        m_args.isSharedPassword, m_args.forceRelay, m_args.connToken, m_args.loginMethod);
    m_ffi = &ffi;
    m_model = new TerminalModel(ffi, m_args.terminalId, this);
    logTerminalPage(u"Terminal model created for terminal "_s + QString::number(m_args.terminalId));
    // Focus requests stay off until the terminal first reports a real size. The padding update
    // waits for the next turn because it makes the view resize the terminal again, which must not
    // happen inside the terminal's own resize report; by then m_view also exists.
    m_model->setOnResize([this](int columns, int rows, int, int cellHeight) {
        m_cellHeight = cellHeight;
        if (!m_focusRequests && columns > 0 && rows > 0) {
            m_focusRequests = true;
            requestFocusIfSelected();
        }
        // The padding follows the row height.
        QTimer::singleShot(0, this, &TerminalPage::updatePadding);
    });
    ffi.registerTerminalModel(m_args.terminalId, m_model);
    m_model->setOnClosed([this] {
        // The remote shell ended: its tab goes (on the next turn, out of the model's event).
        QTimer::singleShot(0, this, [this] { m_tabs.closeBy(m_tabKey); });
    });
    connect(m_model, &TerminalModel::changed, this, [this] {
        if (m_model->opened() && !m_loadingTag.isEmpty() && m_ffi) {
            // The tag is emptied before the dialog is dismissed, so a further change signal during
            // the dismissal does not dismiss twice. Focus is asked for only afterwards, since
            // requestFocusIfSelected() holds back while the tag is set.
            m_ffi->dialogManager().dismissByTag(std::exchange(m_loadingTag, {}));
            requestFocusIfSelected();
        }
    });

    m_view = new TerminalView(m_model->terminal(), m_model->selection(), context.clock(), this);
    m_view->setSecondaryTapAction([this] { secondaryTap(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Runs once the constructor has returned and its caller has had the chance to add the page to
    // the tab controller; focus depends on this tab being the selected one.
    QTimer::singleShot(0, this, &TerminalPage::afterFirstFrame);
}

TerminalPage::~TerminalPage()
{
    // The order matters: the model leaves the connection's register first, then is disposed of,
    // and only then is this page's hold on the connection given up, matching getConnection() in
    // the constructor. The guarded pointer covers a connection object that has already gone.
    if (m_ffi)
        m_ffi->unregisterTerminalModel(m_args.terminalId);
    m_model->dispose();
    TerminalConnectionManager::of(m_context).releaseConnection(m_args.peerId);
}

FFI *TerminalPage::ffi() const
{
    return m_ffi;
}

void TerminalPage::setClipboardHooks(TextHook onBlocked, TextHook onWritten)
{
    m_model->setOnClipboardWriteBlocked(std::move(onBlocked));
    m_model->setOnClipboardWritten(std::move(onWritten));
}

void TerminalPage::afterFirstFrame()
{
    requestFocusIfSelected();
    TerminalConnectionManager &connections = TerminalConnectionManager::of(m_context);
    if (connections.hasConnection(m_args.peerId)
        && connections.getTerminalCount(m_args.peerId) > 1) {
        // The connection is up, or on its way for another tab.
        (void)m_model->openTerminal();
        return;
    }
    // The first tab of a peer opens nothing here; it waits for the model to report itself opened.
    // If that has already happened there is nothing to wait for, and a dialog shown now would miss
    // the change that dismisses it.
    if (!m_ffi || m_model->opened())
        return;
    // Cancelling gives up the whole peer, since its tabs share one connection. The guard covers a
    // dialog that outlives the page.
    m_loadingTag = m_ffi->dialogManager().showLoading(u"Connecting..."_s, [guard = QPointer(this)] {
        if (guard)
            guard->closePeerTabs();
    });
}

void TerminalPage::closePeerTabs()
{
    // Only this peer's connection and tabs go; other peers' tabs in the window stay.
    QStringList keys;
    // The keys are gathered first because closing a tab can change the list being walked.
    for (const TabInfo &tab : m_tabs.tabs()) {
        if (peerOfTabKey(tab.key) == m_args.peerId)
            keys.append(tab.key);
    }
    for (const QString &key : std::as_const(keys))
        m_tabs.closeBy(key);
}

void TerminalPage::secondaryTap()
{
    TerminalSelection &selection = m_model->selection();
    if (!selection.isEmpty()) {
        // The text is read before the selection is cleared, as clearing drops the range it is read
        // from.
        const QString text = m_model->terminal().textInRange(*selection.range());
        selection.clear();
        (void)writeTerminalClipboardPlatform(text);
        return;
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (!text.isEmpty())
        m_model->terminal().paste(text);
}

bool TerminalPage::event(QEvent *event)
{
    // The tab bar may show the page in a new place, and the window may come to the front
    // later: the selected terminal takes the keyboard again each time.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        requestFocusIfSelected();
    return QWidget::event(event);
}

void TerminalPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePadding();
}

void TerminalPage::updatePadding()
{
    // Reached from both the page's resize and the terminal's size report. The loop ends because
    // the view ignores a padding equal to the one it has.
    const QMarginsF padding = calculatePadding(height(), m_cellHeight);
    // Whole pixels: the odd one of a split remainder goes below.
    const int top = int(std::floor(padding.top()));
    // A remainder of 5 is split as 2.5 and 2.5: the top becomes 2 and the bottom 5 - 2 = 3, so no
    // pixel is lost to rounding.
    const int bottom = int(std::floor(padding.top() + padding.bottom())) - top;
    m_view->setPadding(QMargins(int(padding.left()), top, int(padding.right()), bottom));
}

void TerminalPage::onTabStateChanged()
{
    const TabInfo *selected = m_tabs.selectedTab();
    if (selected && selected->key == m_tabKey)
        requestFocusIfSelected();
}

void TerminalPage::requestFocusIfSelected()
{
    if (!m_focusRequests)
        return;
    // The conditions are tested when the timer fires, not when focus is asked for, because the
    // selected tab or the dialog may have changed in between. Several requests in one turn are
    // harmless: after the first one succeeds, the view already has the focus.
    QTimer::singleShot(0, this, [this] {
        const TabInfo *selected = m_tabs.selectedTab();
        // While "Connecting..." shows, the keys are its own (Escape cancels).
        if (m_focusRequests && m_loadingTag.isEmpty() && !m_view->hasFocus() && selected
            && selected->key == m_tabKey)
            m_view->setFocus(Qt::OtherFocusReason);
    });
}
