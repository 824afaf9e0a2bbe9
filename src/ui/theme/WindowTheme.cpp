#include "WindowTheme.h"

#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/AppOptions.h"
#include "platform/ColorScheme.h"

using namespace Qt::StringLiterals;

WindowTheme::WindowTheme(AppOptions &options, ColorScheme &system, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_system(system)
{
    // NB: nothing is shown before the window has a mode: a window still starting must not
    // repaint the others in a look that is not the user's.
    connect(&m_system, &ColorScheme::changed, this, [this] {
        if (m_mode == ThemeMode::system && m_shownDark.has_value())
            applyIfChanged();
    });
}

bool WindowTheme::isDark() const
{
    return m_mode == ThemeMode::dark || (m_mode == ThemeMode::system && m_system.isDark());
}

void WindowTheme::loadPreference()
{
    setMode(MyTheme::getThemeModePreference(m_options));
}

QFuture<void> WindowTheme::changeDarkMode(ThemeMode mode)
{
    setMode(mode);
    if (!m_announce)
        return async::done();
    const QString stored
        = mode == ThemeMode::system ? MyTheme::defaultOptionTheme(m_options) : toShortString(mode);
    return async::inSequence(this,
        {
            [this, stored] { return m_options.setLocalOption(u"theme"_s, stored); },
            [this, mode] { return m_announce(toShortString(mode)); },
        });
}

void WindowTheme::setMode(ThemeMode mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        qCDebug(lcWindows).noquote() << "theme mode" << toShortString(mode);
        Q_EMIT modeChanged(mode);
    }
    applyIfChanged();
}

void WindowTheme::applyIfChanged()
{
    const bool dark = isDark();
    if (m_shownDark && *m_shownDark != dark)
        Q_EMIT aboutToChangeDark(dark);
    // Another window may have shown the other theme meanwhile: always show this one.
    MyTheme::apply(MyTheme::theme(dark));
    if (m_shownDark == dark)
        return;
    m_shownDark = dark;
    Q_EMIT darkChanged(dark);
}
