/*
 * Keeps the toolbar's monitor buttons in step with the session, either as a row on the toolbar or
 * as one menu button. Construction, each change signal of the MonitorCycle and a changed docking
 * turn lead to refresh(), which picks the form and drops the widgets of the other. Both forms get
 * their display buttons from buildMonitorList(), and a press on one of them ends in onPressed().
 * The session is reached through m_cycle->ffi(), which can be null, so the entry points test it
 * before the builders dereference it.
 */
#include "MonitorMenu.h"

#include <QAction>
#include <QBoxLayout>

#include "common/Async.h"
#include "models/display/MonitorSwitch.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/ItemPresence.h"
#include "ui/toolbar/LabelledIcon.h"
#include "ui/toolbar/MonitorButton.h"
#include "ui/toolbar/MonitorCycle.h"
#include "ui/toolbar/MonitorMiniature.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

// Side of the square icon on a numbered display button, and of the menu button's box until a
// miniature has been set.
constexpr int kScreenSide = 32;
constexpr int kNumberSize = 12;
/// The icon of the menu form: the shown display in black at 38 % opacity.
const QColor kMenuIconHighlight = QColor::fromRgba(0x61000000);
/// Margins of the display buttons in the menu (the toolbar's are the items' defaults).
constexpr double kSubmenuHMargin = 6;
constexpr double kSubmenuVMargin = 12;
constexpr int kMenuSidePadding = 6;

/// The menu button of the menu form, turned with the toolbar like the display buttons.
class MonitorSubmenuButton : public IconSubmenuButton
{
public:
    using IconSubmenuButton::IconSubmenuButton;

    // Takes over a new miniature and turn together, since icon, icon size and size hint must
    // agree. An empty miniature has the invalid size -1 by -1; expandedTo() makes the width 1, so
    // the icon size becomes 1 by 32 and stays valid.
    void showMiniature(const MonitorMiniature &miniature, int quarterTurns)
    {
        m_quarterTurns = quarterTurns;
        const QSize iconSize = QSizeF(miniature.size.width(), MonitorMiniature::kSpaceHeight)
                                   .toSize()
                                   .expandedTo(QSize(1, 1));
        // Kept unturned, because sizeHint() hands the number of turns to turnedSizeHint() along
        // with it.
        m_box = QSize(iconSize.width(), qRound(MonitorMiniature::kSpaceHeight));
        setIcon(MonitorButton::turned(miniature.icon(kMenuIconHighlight), iconSize, quarterTurns));
        // An odd number of quarter turns swaps the sides: 53 by 32 becomes 32 by 53.
        setIconSize(quarterTurns % 2 ? iconSize.transposed() : iconSize);
        // The layout cannot notice that m_box changed; this makes it ask for sizeHint() again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return MonitorButton::turnedSizeHint(m_box.grownBy(padding()), padding(), m_quarterTurns);
    }

private:
    QSize m_box {kScreenSide, kScreenSide};
    int m_quarterTurns = 0;
};

} // namespace

MonitorMenu::MonitorMenu(const QString &peerId, FFI &ffi, QWidget *parent)
    : QWidget(parent)
    , m_cycle(new MonitorCycle(peerId, ffi, this))
    , m_presence(new ItemPresence(*this))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    setObjectName(u"monitorMenu"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Connected before the first refresh, so no change falls between the two.
    connect(m_cycle, &MonitorCycle::changed, this, &MonitorMenu::refresh);
    refresh();
}

void MonitorMenu::setDockEdge(Qt::Edge edge)
{
    const int turns = edge == Qt::LeftEdge ? 1 : edge == Qt::RightEdge ? 3 : 0;
    // Top and bottom both give 0 turns, so moving between them keeps the existing buttons.
    if (turns == m_quarterTurns)
        return;
    m_quarterTurns = turns;
    // A row turned clockwise runs downwards; turned three times, upwards.
    m_layout->setDirection(turns == 1 ? QBoxLayout::TopToBottom
            : turns == 3              ? QBoxLayout::BottomToTop
                                      : QBoxLayout::LeftToRight);
    // Display buttons receive their turn when they are constructed, so a new turn needs new
    // buttons; the menu button is kept and gets its miniature turned again.
    refresh();
}

bool MonitorMenu::showMonitorsToolbar() const
{
    FFI *ffi = m_cycle->ffi();
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // argument. Without a session the answer is false, which selects the menu form.
    return ffi && ::showMonitorsToolbar(ffi->context());
}

bool MonitorMenu::supportIndividualWindows() const
{
    FFI *ffi = m_cycle->ffi();
    return ffi && ffi->ffiModel().peerInfo().isSupportMultiUiSession;
}

QList<IconMenuButton *> MonitorMenu::toolbarButtons() const
{
    QList<IconMenuButton *> buttons;
    // The row holds guarded pointers, so a button destroyed elsewhere reads as null and is left
    // out.
    for (const QPointer<IconMenuButton> &button : m_row) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void MonitorMenu::refresh()
{
    // Settles only whether the chooser is present; the buttons below are built either way.
    m_presence->setPresent(m_cycle->total() >= 2 && m_cycle->switchAllowed());
    if (showMonitorsToolbar()) {
        // Leaving the menu form. Deletion is deferred, so the pointer is cleared by hand:
        // submenuButton() must report null at once, and a return to the menu form must create a
        // fresh button.
        if (m_submenu) {
            m_layout->removeWidget(m_submenu);
            m_submenu->hide();
            m_submenu->deleteLater();
            m_submenu = nullptr;
        }
        clearRow();
        // The builders dereference the session without a test; showMonitorsToolbar() returned
        // true, which it does only with a session. The buttons come without a parent, and
        // addWidget() makes them children of this chooser.
        for (IconMenuButton *button : buildMonitorList(true, m_quarterTurns)) {
            m_layout->addWidget(button);
            m_row.append(button);
        }
        return;
    }
    clearRow();
    showSubmenuButton();
}

void MonitorMenu::clearRow()
{
    // A button may be the one whose press brought us here: it goes on a later turn.
    for (const QPointer<IconMenuButton> &button : std::as_const(m_row)) {
        if (!button)
            continue;
        // Leaving the layout does not hide a widget. Until its deferred deletion the old button is
        // still a child of the chooser and would be painted among the new ones.
        m_layout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    // Emptied now, because the guarded pointers turn null only at the deletion and
    // toolbarButtons() would go on listing the old buttons.
    m_row.clear();
}

void MonitorMenu::showSubmenuButton()
{
    FFI *ffi = m_cycle->ffi();
    if (!ffi)
        return;
    // The button is created once and then only updated, so refreshing in the menu form does not
    // replace it. It is missing on the first call and after the row form has dropped it.
    if (!m_submenu) {
        // The getter builds the entries from the state at the time it is called, so the menu needs
        // no copy of the display list. In the style, arg() fills both %1 places, giving 6px on
        // each side.
        auto *button = new MonitorSubmenuButton(*ffi,
            {.tooltip = u"Select Monitor"_s,
                .icon = QIcon(), // the miniature, drawn below
                .menuChildrenGetter = [this](IconSubmenuButton &) { return buildMonitorSubmenu(); },
                .menuStyle = toolbartheme::defaultMenuStyle(this)
                    + u" QMenu { padding-left: %1px; padding-right: %1px; }"_s.arg(
                        kMenuSidePadding)},
            this);
        button->setObjectName(u"monitorSubmenuButton"_s);
        m_submenu = button;
        m_layout->addWidget(button);
    }
    const FfiModel &model = ffi->ffiModel();
    // The cast holds because m_submenu is assigned nowhere but above, with this very type; the
    // header can name only the base, as the class is local to this file.
    static_cast<MonitorSubmenuButton *>(m_submenu.data())
        ->showMiniature(MonitorMiniature::layout(model.peerInfo().displays,
                            model.globalDisplaysRect(), m_cycle->current()),
            m_quarterTurns);
    // An open menu follows too.
    m_submenu->rebuildMenu();
}

// Displays count from 0 and -1 stands for all of them. With three displays and a peer that serves
// individual windows the list is 0, 1, 2, -1; with a single display it is just 0.
QList<IconMenuButton *> MonitorMenu::buildMonitorList(bool buttonsInToolbar, int quarterTurns)
{
    QList<IconMenuButton *> buttons;
    const int total = m_cycle->total();
    for (int display = 0; display < total; ++display)
        buttons.append(buildOneMonitorButton(display, buttonsInToolbar, quarterTurns));
    if (supportIndividualWindows() && total > 1)
        buttons.append(buildOneMonitorButton(-1, buttonsInToolbar, quarterTurns));
    return buttons;
}

// Needs a live session, which both callers of buildMonitorList() make sure of. The returned button
// has no parent; the caller's layout adopts it.
IconMenuButton *MonitorMenu::buildOneMonitorButton(
    int display, bool buttonsInToolbar, int quarterTurns)
{
    FFI &ffi = *m_cycle->ffi();
    const bool current = display == m_cycle->current();
    IconMenuButton::Options options {
        .color = current ? toolbartheme::kActiveColor : toolbartheme::kInactiveColor,
        .hoverColor = current ? toolbartheme::kActiveHoverColor : toolbartheme::kHoverInactiveColor,
        .onPressed =
            [self = QPointer(this), display, buttonsInToolbar] {
                // The guard makes a press that arrives after the chooser is gone do nothing.
                if (self)
                    self->onPressed(display, buttonsInToolbar);
            },
        .topLevel = buttonsInToolbar,
    };
    if (!buttonsInToolbar) {
        options.hMargin = kSubmenuHMargin;
        options.vMargin = kSubmenuVMargin;
        // The number is shown from 1 and inside braces, so display 0 gives "#{1} monitor".
        options.tooltip = display == -1 ? u"All monitors"_s
                                        : u"#{"_s + QString::number(display + 1) + u"} monitor"_s;
    }
    QSize iconSize(kScreenSide, kScreenSide);
    if (display == -1) {
        const FfiModel &model = ffi.ffiModel();
        const MonitorMiniature miniature = MonitorMiniature::layout(
            model.peerInfo().displays, model.globalDisplaysRect(), m_cycle->current());
        options.icon = miniature.icon(toolbartheme::kActiveColor);
        // An empty miniature has no usable size, so the button then keeps the square one.
        // Otherwise the icon takes the rounded width while the button gets the exact one.
        if (!miniature.isEmpty()) {
            iconSize = QSizeF(miniature.size.width(), MonitorMiniature::kSpaceHeight).toSize();
            options.width = miniature.size.width();
        }
    } else {
        options.icon = labelledIcon(u":/velthar/toolbar/screen.svg"_s, iconSize, Qt::white,
            {QString::number(display + 1),
                current ? toolbartheme::kActiveColor : toolbartheme::kInactiveColor, kNumberSize});
    }
    auto *button = new MonitorButton(ffi.context(), options, iconSize, quarterTurns);
    button->setObjectName(u"monitor%1"_s.arg(display));
    return button;
}

QList<QAction *> MonitorMenu::buildMonitorSubmenu()
{
    FFI *ffi = m_cycle->ffi();
    if (!ffi)
        return {};
    auto *row = new QWidget;
    row->setObjectName(u"monitorRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // No turns here: the popup menu stands upright even when the toolbar is docked on a side edge.
    for (IconMenuButton *button : buildMonitorList(false, 0))
        layout->addWidget(button);
    // The widget action takes ownership of the row, and the row owns the buttons its layout
    // adopted.
    QList<QAction *> entries {toolbaritems::widgetEntry(row)};
    if (supportIndividualWindows()) {
        entries.append(toolbaritems::divider());
        entries.append(chooseDisplayBehavior());
    }
    return entries;
}

void MonitorMenu::onPressed(int display, bool buttonsInToolbar)
{
    FFI *ffi = m_cycle->ffi();
    if (!ffi)
        return;
    // This comes before the test for the shown display, because the press has ended the menu
    // whichever display it names.
    if (!buttonsInToolbar)
        toolbaritems::menuDismissCallback(*ffi);
    if (display == m_cycle->current())
        return;
    openMonitorAsChosen(*ffi, display, !buttonsInToolbar);
}

QAction *MonitorMenu::chooseDisplayBehavior()
{
    // buildMonitorSubmenu() has already returned if there is no session, so the pointer is valid
    // here.
    FFI &ffi = *m_cycle->ffi();
    return toolbaritems::ckbMenuButton(ffi,
        translate(ffi.context(), u"Show displays as individual windows"_s),
        displaysAsIndividualWindows(ffi), [session = QPointer(&ffi)](bool value) {
            // The entry may outlive the session, hence the guard. The result is dropped: nothing
            // here waits for the choice to be stored.
            if (session)
                (void)async::tolerant(setDisplaysAsIndividualWindows(*session, value),
                    session.data(), "[Toolbar] the display behaviour was not stored:");
        });
}
