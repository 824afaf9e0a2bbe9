/// What the dialog layer needs from the window it shows in: translation of text keys, the
/// external URL launcher, the clock of its timers, the window's stored options and its back-action
/// hooks. The window makes one; its dialog managers, dialogs and toasts copy it.
#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QUrl>

class AppOptions;
class BackActionHooks;
class Clock;

struct DialogServices {
    /// Text key to shown text; the key itself when not set.
    std::function<QString(const QString &key)> translate;
    /// Opens an address outside the program; the desktop's handler when not set.
    std::function<void(const QUrl &url)> openUrl;
    /// The system clock when null.
    Clock *clock = nullptr;
    /// Where UI options are stored; nothing is stored when null.
    AppOptions *options = nullptr;
    QPointer<BackActionHooks> backHooks;

    QString tr(const QString &key) const { return translate ? translate(key) : key; }
    void open(const QUrl &url) const;
    Clock &timers() const;
};
