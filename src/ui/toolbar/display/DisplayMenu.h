/// The "Display Settings" button of the session toolbar and its menu: the window fit, the view
/// style with the custom scale row, the scroll style with the edge band slider, image quality,
/// codec, resolution, virtual displays, the cursor options, the display toggles and privacy
/// mode, in the order displaymenu::sections gives. Every opening reads the session's values
/// afresh; a section whose read is pending shows nothing and is filled in when it arrives.
/// Made by the session toolbar for a remote-desktop or camera tab; GUI thread.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "models/toolbar/display/DisplayMenuBuilders.h"
#include "models/toolbar/display/DisplayMenuSections.h"
#include "ui/toolbar/IconSubmenuButton.h"

class DisplayMenuReads;
class EdgeThicknessControl;
class ObservableText;
class ResolutionsMenu;
class ScreenAdjustor;
class WidgetWindowFitHost;

class DisplayMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    /// `setFullscreen` is the toolbar's: the window fit calls it with false before measuring.
    /// `builders` gives the entries of the builder sections (the session's own by default).
    DisplayMenu(const QString &peerId, FFI &session, std::function<void(bool)> setFullscreen,
        QWidget *parent = nullptr, DisplayMenuBuilders builders = DisplayMenuBuilders::standard());
    ~DisplayMenu() override;

    /// Reads every value again and rebuilds the open menu (after a choice that changes it).
    void reload();
    /// The window-fit logic, made on first use.
    ScreenAdjustor &screenAdjustor();
    ResolutionsMenu &resolutions();
    const DisplayMenuReads &reads() const { return *m_reads; }

private:
    QList<QAction *> menuChildren();
    /// Rebuilds the open menu from the values read, reading nothing new.
    void refill();
    void scheduleRefill();
    void appendSection(
        QList<QAction *> &entries, displaymenu::Section section, const displaymenu::Facts &facts);
    void appendViewStyle(QList<QAction *> &entries);
    void appendScrollStyle(QList<QAction *> &entries, const displaymenu::Facts &facts);
    void appendEdgeThickness(QList<QAction *> &entries);
    void appendVirtualDisplays(QList<QAction *> &entries);
    void appendPrivacyMode(QList<QAction *> &entries, bool submenu);
    void onEdgeThicknessChanged(double value);
    void showImageOverflow(bool overflow);
    void watchPrivacyMode();

    QString m_peerId;
    std::function<void(bool)> m_setFullscreen;
    std::unique_ptr<WidgetWindowFitHost> m_fitHost;
    ScreenAdjustor *m_adjustor = nullptr; // child, made on first use
    ResolutionsMenu *m_resolutions = nullptr; // child, made on first use
    DisplayMenuReads *m_reads; // child
    bool m_refilling = false;
    bool m_refillPending = false;
    /// Set while the band slider is dragged: its rebuild waits for the release, since a new
    /// slider under the pointer would end the drag.
    bool m_reloadOnRelease = false;
    QList<TToggleMenu> m_privacyEntries;
    VirtualDisplayMenu m_virtualDisplays;
    QList<QPointer<QAction>> m_scrollRadios;
    QPointer<EdgeThicknessControl> m_edgeThickness;
    QPointer<ObservableText> m_privacyState;
};
