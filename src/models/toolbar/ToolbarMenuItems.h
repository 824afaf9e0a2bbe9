/// The entries the session toolbar's menu builders describe: a checkbox, a radio and a plain
/// text entry, each optionally carrying the shortcut action id that runs it. The menus turn them
/// into items; the shortcut registration turns them into handlers. Plain values, made fresh on
/// every build; `child` is the entry's text as shown (the builders translate it).
#pragma once

#include <functional>
#include <optional>
#include <utility>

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

/// A small icon button at the end of a text entry, with an action of its own (the "OS
/// Password" entry's edit icon). The menu draws it as an icon button at `scale`.
struct TrailingIconAction {
    /// The picture's resource path (":/velthar/toolbar/edit.svg").
    QString svg;
    std::function<void()> onPressed;
    double scale = 1.0;
};

/// A plain entry; disabled without a press handler. A divider entry is only a separator: its
/// text is empty and its press handler does nothing.
struct TTextMenu {
    TTextMenu(QString child = {}, std::function<void()> onPressed = {}, QString actionId = {},
        std::optional<TrailingIconAction> trailing = std::nullopt)
        : child(std::move(child))
        , onPressed(std::move(onPressed))
        , actionId(std::move(actionId))
        , trailing(std::move(trailing))
    {
    }

    QString child;
    std::function<void()> onPressed;
    QString actionId;
    std::optional<TrailingIconAction> trailing;
    bool divider = false;

    /// A separator between two runs of entries.
    static TTextMenu makeDivider()
    {
        TTextMenu entry;
        entry.onPressed = [] {};
        entry.divider = true;
        return entry;
    }
};
