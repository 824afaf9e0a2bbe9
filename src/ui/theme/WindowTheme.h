/// One window's theme mode (light, dark, or following the system). Whenever its mode or the
/// system's look changes, the window shows its theme (in every window of the process, which all
/// follow one mode). The main window also stores the user's choice and tells the core, which
/// passes it on to the other windows; those switch only themselves and store nothing. Owned by
/// the window; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>

#include "ui/theme/MyTheme.h"

class AppOptions;
class ColorScheme;

class WindowTheme : public QObject
{
    Q_OBJECT

public:
    /// Tells the core the main window's new mode ("light", "dark" or "system").
    using CoreAnnouncer = std::function<QFuture<void>(const QString &mode)>;

    WindowTheme(AppOptions &options, ColorScheme &system, QObject *parent = nullptr);

    ThemeMode mode() const { return m_mode; }
    bool isDark() const;
    const Theme &theme() const { return MyTheme::theme(isDark()); }

    /// Makes this the main window's theme: a change is stored and announced.
    void setMainWindow(CoreAnnouncer announce) { m_announce = std::move(announce); }

    /// Shows the mode stored in the preference, storing nothing.
    void loadPreference();
    /// Switches this window to `mode`; in the main window then stores the preference ("light",
    /// "dark", or for system the build's default text) and announces the mode. Finishes when
    /// the core has both.
    QFuture<void> changeDarkMode(ThemeMode mode);

Q_SIGNALS:
    void modeChanged(ThemeMode mode);
    /// The window is about to show the other look (its old look is still on screen).
    void aboutToChangeDark(bool dark);
    /// The look in effect changed (a new mode, or the system's look under "system").
    void darkChanged(bool dark);

private:
    void setMode(ThemeMode mode);
    void applyIfChanged();

    AppOptions &m_options;
    ColorScheme &m_system;
    CoreAnnouncer m_announce;
    ThemeMode m_mode = ThemeMode::system;
    std::optional<bool> m_shownDark;
};
