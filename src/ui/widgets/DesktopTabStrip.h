/// The middle of a window's title bar: one entry per tab of the window's controller, in a row
/// that scrolls sideways (the wheel scrolls it, and a newly selected tab is brought into view).
/// A click selects a tab, its close mark closes it, a secondary press opens its context menu.
/// It keeps the keys of the tabs that are mostly out of sight (less than 75 % visible) for the
/// hidden-tabs menu. Part of DesktopTab; a view of the controller only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include "ui/widgets/DesktopTabOptions.h"

class DesktopTabController;
class DesktopTabEntry;
class QHBoxLayout;
class QMenu;
class ScrollAnimator;
class Timer;
class WindowContext;

class DesktopTabStrip : public QScrollArea
{
    Q_OBJECT

public:
    /// Below this visible fraction a tab counts as hidden.
    static constexpr double kVisibleEnough = 0.75;

    DesktopTabStrip(WindowContext &context, DesktopTabController &tabs,
        const DesktopTabOptions &options, QWidget *parent = nullptr);

    /// The entries, in tab order (none for the main window's single home tab).
    QList<DesktopTabEntry *> entries() const;
    DesktopTabEntry *entry(const QString &key) const;
    /// Keys of tabs mostly out of sight, in the order they went out of sight.
    const QStringList &hiddenKeys() const { return m_hiddenKeys; }
    /// Whether there is anything to scroll.
    bool canScroll() const;
    /// Scrolls so the tab at `index` is fully in view, in 300 ms.
    void bringIntoView(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hiddenKeysChanged(const QStringList &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void showSelection();
    void updateHiddenKeys();
    void onTapped(const QString &key);
    void onCloseClicked(const QString &key);
    void onMenuRequested(const QString &key, const QPoint &global);
    QString captionOf(const QString &label) const;

    WindowContext &m_context;
    QPointer<DesktopTabController> m_tabs;
    DesktopTabOptions m_options;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QHash<QString, DesktopTabEntry *> m_entries;
    QStringList m_hiddenKeys;
    ScrollAnimator *m_animator;
    /// The wheel's debouncer: the last event within 50 ms wins.
    Timer *m_wheelDebounce;
    double m_pendingWheelDelta = 0;
};

/// Shows a context menu at a global position; the menu goes once it closes. One at a time: a
/// menu shown while another is open replaces it.
void showRightMenu(QMenu *menu, const QPoint &global);
