/*
 * Mirrors the controller's tab list as a row of entry widgets inside a scroll area without visible
 * scroll bars. Controller signals drive it: a changed list rebuilds the row, a changed selection
 * restyles the entries, and a scroll request animates the bar. Clicks travel the other way, from
 * an entry by key to the controller, whose signals then update the view. Scrolling, resizing and
 * rebuilding all end in updateHiddenKeys, which needs a finished layout because it reads the
 * entries' geometry.
 */
#include "DesktopTabStrip.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/WindowContext.h"
#include "common/Clock.h"
#include "models/window/DesktopTabController.h"
#include "models/window/Translate.h"
#include "ui/widgets/DesktopTabEntry.h"
#include "ui/widgets/ScrollAnimator.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kBringIntoViewTime = 300ms;
constexpr auto kWheelDebounce = 50ms;
constexpr auto kWheelScrollTime = 200ms;
constexpr double kWheelFactor = 2.5;
/// Pixels of scroll delta per wheel notch (a notch is 120 units of angle delta).
constexpr double kPixelsPerNotch = 20.0;

// One pointer for the whole process, so a menu opened in one window also closes the one left open
// in another. The QPointer becomes null when the menu is deleted.
QPointer<QMenu> &openMenu()
{
    static QPointer<QMenu> menu;
    return menu;
}

} // namespace

void showRightMenu(QMenu *menu, const QPoint &global)
{
    if (!menu)
        return;
    // The comparison with the new menu matters: closing the same menu here could delete it before
    // it is shown again.
    if (QMenu *previous = openMenu(); previous && previous != menu)
        previous->close();
    openMenu() = menu;
    // From here the menu owns its own lifetime; popup returns at once, so the caller must not
    // delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Right of the pointer and below it, as a context menu opens: the tabs sit at the top of
    // the window, so a menu above the pointer would cover its own tab. Where there is no room
    // below, the menu goes above the pointer.
    menu->popup(global);
}

DesktopTabStrip::DesktopTabStrip(WindowContext &context, DesktopTabController &tabs,
    const DesktopTabOptions &options, QWidget *parent)
    : QScrollArea(parent)
    , m_context(context)
    , m_tabs(&tabs)
    , m_options(options)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
    , m_animator(new ScrollAnimator(*horizontalScrollBar(), context.clock(), this))
    , m_wheelDebounce(new Timer(context.clock(), this))
{
    setObjectName(u"tabStrip"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row sets its own width through the layout's fixed-size constraint. A resizable widget
    // would be fitted to the viewport instead of following its entries.
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(u"QScrollArea#tabStrip, QScrollArea#tabStrip > QWidget > QWidget "
                  "{ background: transparent; }"_s);
    viewport()->setAutoFillBackground(false);
    m_row->setObjectName(u"tabRow"_s);
    m_row->setAutoFillBackground(false);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_row);
    // Watches the row for size changes that happen outside rebuild.
    m_row->installEventFilter(this);
    const int height = tabs.tabType() == DesktopTabType::main ? 27 : 28;
    setFixedHeight(height);

    m_wheelDebounce->setSingleShot(true);
    m_wheelDebounce->setInterval(kWheelDebounce);
    // Runs once the wheel has been quiet for 50 ms. One notch down gives a pending delta of 20, so
    // the bar moves 2.5 * 20 = 50 pixels to the right of where it is now.
    connect(m_wheelDebounce, &Timer::timeout, this, [this] {
        const QScrollBar *bar = horizontalScrollBar();
        m_animator->animateTo(
            bar->value() + int(std::lround(kWheelFactor * m_pendingWheelDelta)), kWheelScrollTime);
    });
    connect(
        horizontalScrollBar(), &QScrollBar::valueChanged, this, &DesktopTabStrip::updateHiddenKeys);
    // The range changes when the row or the viewport changes width, which can hide or reveal tabs
    // without any scrolling.
    connect(
        horizontalScrollBar(), &QScrollBar::rangeChanged, this, &DesktopTabStrip::updateHiddenKeys);
    connect(&tabs, &DesktopTabController::tabsChanged, this, &DesktopTabStrip::rebuild);
    connect(&tabs, &DesktopTabController::selectedChanged, this, &DesktopTabStrip::showSelection);
    connect(
        &tabs, &DesktopTabController::scrollToTabRequested, this, &DesktopTabStrip::bringIntoView);
    rebuild();
}

QList<DesktopTabEntry *> DesktopTabStrip::entries() const
{
    // Read from the layout and not from the hash, because only the layout has the tab order.
    QList<DesktopTabEntry *> list;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        if (auto *entry = qobject_cast<DesktopTabEntry *>(m_rowLayout->itemAt(i)->widget()))
            list.append(entry);
    }
    return list;
}

DesktopTabEntry *DesktopTabStrip::entry(const QString &key) const
{
    return m_entries.value(key);
}

bool DesktopTabStrip::canScroll() const
{
    return horizontalScrollBar()->maximum() > 0;
}

QString DesktopTabStrip::captionOf(const QString &label) const
{
    // Labels of the main window are translation keys; in other windows the label goes through the
    // owner's getter, or is shown as it is.
    if (m_tabs && m_tabs->tabType() == DesktopTabType::main)
        return translate(m_context, label);
    return m_options.labelGetter ? m_options.labelGetter(label) : label;
}

void DesktopTabStrip::rebuild()
{
    if (!m_tabs)
        return;
    const QList<TabInfo> &tabs = m_tabs->tabs();
    // The main window's single home tab shows no entry.
    const bool none = m_tabs->tabType() == DesktopTabType::main && tabs.size() == 1;
    QHash<QString, DesktopTabEntry *> kept;
    // Deletes only the layout items. The entry widgets stay alive as children of the row and are
    // added again below in the new order.
    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    if (!none) {
        for (const TabInfo &tab : tabs) {
            // Entries are reused by key, so a tab that only moved keeps its widget. Taking them
            // out of the hash leaves behind just those whose tab is gone, or all of them when no
            // entry is to be shown.
            DesktopTabEntry *entry = m_entries.take(tab.key);
            if (!entry) {
                entry = new DesktopTabEntry(
                    tab, m_tabs->tabType(), captionOf(tab.label), m_options, m_row);
                connect(entry, &DesktopTabEntry::tapped, this, &DesktopTabStrip::onTapped);
                connect(
                    entry, &DesktopTabEntry::closeClicked, this, &DesktopTabStrip::onCloseClicked);
                connect(entry, &DesktopTabEntry::menuRequested, this,
                    &DesktopTabStrip::onMenuRequested);
            } else {
                entry->setCaption(captionOf(tab.label));
            }
            kept.insert(tab.key, entry);
            m_rowLayout->addWidget(entry);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            entry->show();
        }
    }
    // Entries of tabs that are gone; deleted later, as a click on one may have led here.
    for (DesktopTabEntry *gone : std::as_const(m_entries)) {
        gone->hide();
        gone->deleteLater();
    }
    m_entries = kept;
    // Forces the layout now instead of on the next event, so the hidden-key check inside
    // showSelection sees the new positions.
    m_rowLayout->activate();
    m_row->adjustSize();
    updateGeometry();
    showSelection();
}

void DesktopTabStrip::showSelection()
{
    if (!m_tabs)
        return;
    const int selected = m_tabs->selected();
    const QList<TabInfo> &tabs = m_tabs->tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        if (DesktopTabEntry *entry = m_entries.value(tabs[i].key))
            entry->setSelection(i == selected, i + 1 == selected);
    }
    updateHiddenKeys();
}

void DesktopTabStrip::updateHiddenKeys()
{
    if (!m_tabs)
        return;
    // Starts from the old list, so keys that stay hidden keep their place and newly hidden ones go
    // to the end.
    QStringList keys = m_hiddenKeys;
    const int left = horizontalScrollBar()->value();
    const int right = left + viewport()->width();
    for (DesktopTabEntry *entry : entries()) {
        const QRect frame = entry->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. A tab from 100 to 200 in a view
        // covering 0 to 170 shows 70 of its 100 pixels; 0.70 is below 0.75, so it is hidden.
        const int shown
            = std::max(0, std::min(frame.right() + 1, right) - std::max(frame.left(), left));
        // An entry without width counts as fully visible, which also avoids dividing by zero.
        const double fraction = frame.width() > 0 ? double(shown) / frame.width() : 1.0;
        if (fraction >= kVisibleEnough) {
            keys.removeAll(entry->key());
        } else if (!keys.contains(entry->key())) {
            keys.append(entry->key());
        }
    }
    // Tabs that were removed have no entry to visit above, so their keys are dropped here.
    keys.removeIf([this](const QString &key) { return m_tabs->indexOf(key) < 0; });
    // Listeners hear only about real changes, although this runs at every scroll step.
    if (keys == m_hiddenKeys)
        return;
    m_hiddenKeys = keys;
    Q_EMIT hiddenKeysChanged(m_hiddenKeys);
}

void DesktopTabStrip::bringIntoView(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->length())
        return;
    const DesktopTabEntry *entry = m_entries.value(m_tabs->tabs()[index].key);
    if (!entry)
        return;
    const QScrollBar *bar = horizontalScrollBar();
    const int visible = viewport()->width();
    const QRect frame = entry->geometry();
    // The bar values that align the tab's right and left edge with the view. For a tab from 400 to
    // 500 in a 300 pixel view they are 200 and 400: from 0 the bar goes to 200, from 450 back to
    // 400, and at 250 it stays, as the tab is already in view.
    const int end = frame.right() + 1 - visible;
    const int start = frame.left();
    int target = bar->value();
    if (target < end)
        target = end;
    else if (target > start)
        target = start;
    m_animator->animateTo(std::clamp(target, 0, bar->maximum()), kBringIntoViewTime);
}

void DesktopTabStrip::onTapped(const QString &key)
{
    if (!m_tabs)
        return;
    const int index = m_tabs->indexOf(key);
    if (index < 0)
        return;
    m_tabs->jumpTo(index);
    // jumpTo reports the selection; the owner may have changed the tabs meanwhile.
    const int now = m_tabs->indexOf(key);
    if (now >= 0) {
        // The callback is copied out of the tab first, since it may change the tab list while it
        // runs.
        if (const auto onTap = m_tabs->tabs()[now].onTap)
            onTap();
    }
}

void DesktopTabStrip::onCloseClicked(const QString &key)
{
    if (!m_tabs)
        return;
    const int index = m_tabs->indexOf(key);
    if (index < 0)
        return;
    // A tab with its own close handler is not removed here; the handler decides what happens. It
    // is copied because it may remove the very tab that holds it.
    if (const auto onClose = m_tabs->tabs()[index].onClose)
        onClose();
    else
        m_tabs->remove(index);
}

void DesktopTabStrip::onMenuRequested(const QString &key, const QPoint &global)
{
    if (!m_options.tabMenuBuilder)
        return;
    // A builder that returns null shows nothing.
    showRightMenu(m_options.tabMenuBuilder(key, this), global);
}

QSize DesktopTabStrip::sizeHint() const
{
    // Asks for the whole row's width, while the minimum of 0 lets the bar squeeze the strip, which
    // then scrolls.
    return {m_row->sizeHint().width(), height()};
}

QSize DesktopTabStrip::minimumSizeHint() const
{
    return {0, height()};
}

void DesktopTabStrip::wheelEvent(QWheelEvent *event)
{
    // Accepted even when nothing can scroll, so the wheel never reaches the widgets behind the
    // strip.
    event->accept();
    if (!canScroll())
        return;
    // Wheel down scrolls right, as a positive scroll delta does.
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas from precise devices are used directly; otherwise an angle of -120 becomes 120
    // / 120 * 20 = 20. The value replaces the pending one and does not add to it, and restarting
    // the timer delays the scroll.
    m_pendingWheelDelta = !pixels.isNull()
        ? -double(pixels.y())
        : -double(event->angleDelta().y()) / 120.0 * kPixelsPerNotch;
    m_wheelDebounce->start();
}

bool DesktopTabStrip::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    // The row grows when a caption does: the strip asks for the room before it scrolls.
    if (watched == m_row && event->type() == QEvent::Resize) {
        updateGeometry();
        updateHiddenKeys();
    }
    return handled;
}

void DesktopTabStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The viewport's width decides how much of each tab shows, so the hidden keys are checked
    // again.
    updateHiddenKeys();
}
