/// The entries the session toolbar's menu builders describe: a checkbox, a radio and a plain
/// text entry, each optionally carrying the shortcut action id that runs it. The menus turn them
/// into items; the shortcut registration turns them into handlers. Plain values.
#pragma once

#include <functional>

#include <QString>

/// A checkbox entry; without a change handler it is disabled.
struct TToggleMenu {
    QString child;
    bool value = false;
    std::function<void(bool)> onChanged;
    QString actionId;
};

/// A radio entry of a group whose current value is `groupValue`; disabled without a handler.
struct TRadioMenu {
    QString child;
    QString value;
    QString groupValue;
    std::function<void(const QString &)> onChanged;
    QString actionId;
};

/// A plain entry; disabled without a press handler.
struct TTextMenu {
    QString child;
    std::function<void()> onPressed;
    QString actionId;
};
