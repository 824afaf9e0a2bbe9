/// The entries the session toolbar's menu builders describe: a checkbox, a radio and a plain
/// text entry, each optionally carrying the shortcut action id that runs it. The menus turn them
/// into items; the shortcut registration turns them into handlers. Plain values, made fresh on
/// every build; `child` is the entry's text as shown (the builders translate it), `name` the
/// name the drawn item goes by (its text when empty), and an `indented` entry stands under the
/// one it refines.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include <QList>
#include <QString>

/// A checkbox entry; without a change handler it is disabled.
struct TToggleMenu {
    QString child;
    bool value = false;
    std::function<void(bool)> onChanged;
    QString actionId;
    QString name {};
    bool indented = false;
};

/// A radio entry of a group whose current value is `groupValue`; disabled without a handler.
struct TRadioMenu {
    QString child;
    QString value;
    QString groupValue;
    std::function<void(const QString &)> onChanged;
    QString actionId;
    QString name {};
    /// Choosing it closes the menu; one that keeps it open has the menu read again.
    bool closesMenu = true;
};

/// A small icon at the end of a text entry: with an action of its own (the "OS Password"
/// entry's edit icon) the menu draws it as an icon button at `scale`, without one as a picture.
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
    QString name {};
    bool indented = false;

    /// A separator between two runs of entries.
    static TTextMenu makeDivider()
    {
        TTextMenu entry;
        entry.onPressed = [] {};
        entry.divider = true;
        return entry;
    }
};

/// One run of radios that exclude each other.
using TRadioGroup = QList<TRadioMenu>;

/// An entry of a menu described whole by its model: the view draws the list as it is.
using ToolbarMenuEntry = std::variant<TTextMenu, TToggleMenu, TRadioGroup>;
