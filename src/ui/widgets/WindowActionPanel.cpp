#include "WindowActionPanel.h"

#include <QHBoxLayout>

#include "app/WindowContext.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/TabDropDownButton.h"

using namespace Qt::StringLiterals;

namespace {

/// Kinds whose bar offers the hidden-tabs menu (not the terminal's nor the main window's).
bool offersHiddenTabs(DesktopTabType kind)
{
    switch (kind) {
    case DesktopTabType::remoteScreen:
    case DesktopTabType::fileTransfer:
    case DesktopTabType::viewCamera:
    case DesktopTabType::portForward:
    case DesktopTabType::cm:
        return true;
    case DesktopTabType::main:
    case DesktopTabType::terminal:
    case DesktopTabType::install:
        break;
    }
    return false;
}

} // namespace

WindowActionPanel::WindowActionPanel(WindowContext &context, DesktopTabController &tabs,
    DesktopTabState &state, bool showMaximize, QWidget *tail, LabelGetter labelGetter,
    QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(&tabs)
    , m_state(state)
    , m_hiddenTabs(new TabDropDownButton(tabs, context.clock(), std::move(labelGetter), this))
{
    setObjectName(u"windowActionPanel"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hiddenTabs);
    if (tail)
        layout->addWidget(tail);

    if (!useCompatibleUiMode(context.platformFFI())) {
        QPointer<DesktopTabState> guard(&state);
        m_minimize = new ActionIcon(glyphPainter(TabbarGlyph::minimize), context.clock(), this);
        m_minimize->setObjectName(u"minimize"_s);
        m_minimize->setMessage(translate(context, u"Minimize"_s));
        m_minimize->setOnTap([guard] {
            if (guard)
                guard->minimize();
        });
        layout->addWidget(m_minimize);
        if (showMaximize) {
            m_maximize = new ActionIcon({}, context.clock(), this);
            m_maximize->setObjectName(u"maximize"_s);
            layout->addWidget(m_maximize);
            connect(&context.stateGlobal(), &StateGlobal::maximizedChanged, this,
                &WindowActionPanel::showMaximizeButton);
            connect(&tabs, &DesktopTabController::selectedChanged, this,
                &WindowActionPanel::showMaximizeButton);
            showMaximizeButton();
        }
        m_close = new ActionIcon(glyphPainter(TabbarGlyph::close), context.clock(), this);
        m_close->setObjectName(u"close"_s);
        m_close->setIsClose(true);
        m_close->setMessage(translate(context, u"Close"_s));
        m_close->setOnTap([guard] {
            if (guard)
                guard->requestClose();
        });
        layout->addWidget(m_close);
    }
    connect(
        &tabs, &DesktopTabController::tabsChanged, this, &WindowActionPanel::showHiddenTabsButton);
    showHiddenTabsButton();
}

void WindowActionPanel::setHiddenKeys(const QStringList &keys)
{
    m_hiddenKeys = keys;
    showHiddenTabsButton();
}

void WindowActionPanel::showHiddenTabsButton()
{
    bool shown = false;
    QStringList keys;
    if (m_tabs && m_tabs->length() > 1 && offersHiddenTabs(m_tabs->tabType())) {
        for (const QString &key : std::as_const(m_hiddenKeys)) {
            if (m_tabs->indexOf(key) >= 0)
                keys.append(key);
        }
        shown = !keys.isEmpty();
    }
    m_hiddenTabs->setKeys(keys);
    m_hiddenTabs->setVisible(shown);
}

void WindowActionPanel::showMaximizeButton()
{
    const bool maximized = m_context.stateGlobal().maximized();
    m_maximize->setIcon(glyphPainter(maximized ? TabbarGlyph::restore : TabbarGlyph::maximize));
    m_maximize->setMessage(translate(m_context, maximized ? u"Restore"_s : u"Maximize"_s));
    if (m_state.canMaximize()) {
        QPointer<DesktopTabState> guard(&m_state);
        m_maximize->setOnTap([guard] {
            if (guard)
                guard->toggleMaximize();
        });
    } else {
        m_maximize->setOnTap({});
    }
}
