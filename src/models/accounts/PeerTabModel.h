/// The five peer-list tabs (recent sessions, favourites, discovered peers, address book, device
/// group): which exist, which are shown, in what order, which is current, and whether Shift is
/// held for multi-selection. Reads its layout from the local UI options once, at creation. One
/// per window, among the window's models. GUI thread.
#pragma once

#include <array>

#include <QList>
#include <QObject>

class ModelContext;

class PeerTabModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;
    static constexpr int kDiscoveredTab = 2;
    static constexpr int kAddressBookTab = 3;
    static constexpr int kGroupTab = 4;

    PeerTabModel(ModelContext &context, QObject *parent);

    int currentTab() const { return m_currentTab; }
    const std::array<bool, kTabCount> &enabled() const { return m_enabled; }
    const std::array<bool, kTabCount> &visible() const { return m_visible; }
    const std::array<int, kTabCount> &order() const { return m_order; }
    /// Each tab's visible-and-enabled flag, by index.
    std::array<bool, kTabCount> isVisibleEnabled() const;
    /// The order without the tabs that are hidden or disabled.
    QList<int> visibleEnabledOrderedIndexs() const;

    bool isShiftDown() const { return m_shiftDown; }
    /// Notifies the views only when the value changes while multi-selection is on.
    void setShiftDown(bool down);
    bool multiSelection() const { return m_multiSelection; }
    void setMultiSelection(bool on) { m_multiSelection = on; }

Q_SIGNALS:
    void shiftDownChanged(bool down);

private:
    void loadEnabled(ModelContext &context);
    void loadLayout(ModelContext &context);

    int m_currentTab = 0;
    std::array<bool, kTabCount> m_enabled {true, true, true, true, true};
    std::array<bool, kTabCount> m_visible {true, true, true, true, true};
    std::array<int, kTabCount> m_order {0, 1, 2, 3, 4};
    bool m_multiSelection = false;
    bool m_shiftDown = false;
};
