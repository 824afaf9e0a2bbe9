/*
 * Joins a MonitorCycle, which knows the displays and performs the switch, with an ItemPresence,
 * which shows or hides the button. A press goes straight to the cycle, and the button redraws only
 * when the cycle reports a change. The first refresh() in the constructor sets the state that no
 * signal has announced yet.
 */
#include "MainMonitorSwitchButton.h"

#include "models/session/FFI.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "ui/toolbar/ItemPresence.h"
#include "ui/toolbar/LabelledIcon.h"
#include "ui/toolbar/MonitorCycle.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMainLabelSize = 11;
/// The number sits on the switcher's screen, a little above the picture's middle.
constexpr double kMainLabelLift = 2.5;

} // namespace

MainMonitorSwitchButton::MainMonitorSwitchButton(const QString &peerId, FFI &ffi, QWidget *parent)
    : IconMenuButton(ffi.context(),
        {.icon = QIcon(), // drawn with its label below
            .color = toolbartheme::kActiveColor,
            .hoverColor = toolbartheme::kActiveHoverColor,
            .topLevel = true},
        parent)
    , m_cycle(new MonitorCycle(peerId, ffi, this))
    , m_presence(new ItemPresence(*this))
{
    setObjectName(u"mainMonitorSwitchButton"_s);
    connect(this, &QAbstractButton::clicked, m_cycle, &MonitorCycle::next);
    connect(m_cycle, &MonitorCycle::changed, this, &MainMonitorSwitchButton::refresh);
    refresh();
}

void MainMonitorSwitchButton::refresh()
{
    // The session may already be gone. Then the button is hidden, and the cycle's fallbacks still
    // give valid values for the rest: a total of 0, the label "*" and an empty tooltip.
    FFI *ffi = m_cycle->ffi();
    const bool allowed = ffi
        && ffi->context().options().mainGetLocalBoolOptionSync(
            QLatin1StringView(MonitorCycle::kAllowMainToolbarOption));
    m_presence->setPresent(allowed && m_cycle->total() >= 2 && m_cycle->switchAllowed());
    setIcon(labelledIcon(u":/velthar/toolbar/display_switcher.svg"_s,
        QSize(toolbartheme::kIconSide, toolbartheme::kIconSide), Qt::white,
        {m_cycle->label(), Qt::black, kMainLabelSize, kMainLabelLift}));
    setToolTip(m_cycle->tooltip());
}
