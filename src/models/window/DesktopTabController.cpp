#include "DesktopTabController.h"

#include <algorithm>

#include "QuorvaneFlagOps.h"
#include "binding/PlatformFFI.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"
#include "models/window/TabSession.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kScrollDelay = 100ms;

} // namespace

DesktopTabController::DesktopTabController(
    DesktopTabType type, Clock &clock, bool reportEverySelection, QObject *parent)
    : QObject(parent)
    , m_type(type)
    , m_clock(clock)
    , m_reportEverySelection(reportEverySelection)
{
}

DesktopTabController::DesktopTabController(
    DesktopTabType type, ModelContext &context, QObject *parent)
    : DesktopTabController(type, context.clock(),
        context.platformFFI().flagOps().isIncomingOnly()
            || context.platformFFI().flagOps().isOutgoingOnly(),
        parent)
{
}

DesktopTabController::~DesktopTabController()
{
    for (const TabInfo &tab : std::as_const(m_tabs))
        dispose(tab);
    // The window goes with its tabs: pages (then the sessions they show) go now, while the
    // window's context they use is still whole, rather than on a turn after it is gone.
    const QList<QPointer<QObject>> due = std::exchange(m_disposing, {});
    for (const QPointer<QObject> &each : due)
        delete each.data();
}

const TabInfo *DesktopTabController::selectedTab() const
{
    if (m_selected < 0 || m_selected >= m_tabs.size())
        return nullptr;
    return &m_tabs[m_selected];
}

int DesktopTabController::indexOf(const QString &key) const
{
    const auto found = std::find_if(
        m_tabs.cbegin(), m_tabs.cend(), [&key](const TabInfo &tab) { return tab.key == key; });
    return found == m_tabs.cend() ? -1 : int(found - m_tabs.cbegin());
}

QObject *DesktopTabController::widget(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : m_tabs[index].page.data();
}

void DesktopTabController::add(TabInfo tab)
{
    int index = indexOf(tab.key);
    if (index < 0) {
        m_tabs.append(std::move(tab));
        index = length() - 1;
        Q_EMIT tabsChanged();
    } else {
        // The existing record stays; the new one's page and session were never shown, unless
        // the caller handed in the very objects the existing tab already owns.
        const TabInfo &kept = m_tabs[index];
        if (tab.page == kept.page)
            tab.page.clear();
        if (tab.session == kept.session)
            tab.session.clear();
        dispose(tab);
    }
    jumpTo(index, false);
}

void DesktopTabController::remove(int index)
{
    const int last = length() - 1;
    if (index < 0 || index > last)
        return;
    const QString key = m_tabs[index].key;
    const int selected = m_selected;
    // Removing the last tab, or one before the selection, moves the selection left; removing
    // the selected tab or one after it (but not the last) goes back to the first tab.
    const int next = (index == last || index < selected) ? std::max(0, selected - 1) : 0;
    const TabInfo removed = m_tabs.takeAt(index);
    Q_EMIT tabsChanged();
    jumpTo(next);
    Q_EMIT tabRemoved(index, key);
    dispose(removed);
}

bool DesktopTabController::jumpTo(int index, bool callOnSelected)
{
    if (index < 0)
        return false;
    m_selected = index;
    Q_EMIT selectedChanged(index);
    QPointer<DesktopTabController> self(this);
    m_clock.singleShot(kScrollDelay, this, [self, index] {
        if (self && index < self->length())
            Q_EMIT self->scrollToTabRequested(index);
    });
    if ((callOnSelected || m_reportEverySelection) && index < length())
        Q_EMIT tabSelected(m_tabs[index].key);
    return true;
}

bool DesktopTabController::jumpToByKey(const QString &key)
{
    return jumpTo(indexOf(key));
}

bool DesktopTabController::jumpToByKeyAndDisplay(const QString &key, int display, bool isCamera)
{
    for (int i = 0; i < length(); ++i) {
        const TabInfo &tab = m_tabs[i];
        if (tab.key != key || !tab.session || tab.session->isCamera() != isCamera)
            continue;
        if (tab.session->currentDisplay() == display)
            return jumpTo(i);
    }
    return false;
}

void DesktopTabController::closeBy(const QString &key)
{
    if (key.isNull()) {
        if (m_selected < length())
            remove(m_selected);
        return;
    }
    remove(indexOf(key));
}

void DesktopTabController::clear()
{
    const QList<TabInfo> removed = std::exchange(m_tabs, {});
    Q_EMIT tabsChanged();
    for (const TabInfo &tab : removed)
        dispose(tab);
}

void DesktopTabController::dispose(const TabInfo &tab)
{
    // Deleted on a later turn: the tab may be closed from inside its own page's handler.
    m_disposing.removeIf([](const QPointer<QObject> &each) { return each.isNull(); });
    for (QObject *each :
        {static_cast<QObject *>(tab.page.data()), static_cast<QObject *>(tab.session.data())}) {
        if (each && !m_disposing.contains(each)) {
            each->deleteLater();
            m_disposing.append(each);
        }
    }
}
