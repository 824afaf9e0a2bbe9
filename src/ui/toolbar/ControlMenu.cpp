#include "ControlMenu.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutDisplay.h"
#include "models/toolbar/ToolbarControls.h"
#include "ui/theme/MyTheme.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

/// The size of a trailing icon before its scale.
constexpr int kTrailingIconSide = 24;
constexpr int kHintPixelSize = 12;
/// Rows with a hint stand as tall as the menu's plain entries.
constexpr int kHintRowHeight = 18;

/// The key combination of an entry, small and in the hint colour.
QLabel *shortcutHint(const QString &text)
{
    auto *hint = new QLabel(text);
    hint->setObjectName(u"shortcutHint"_s);
    // Its own style sheet, so that no style of the toolbar around the menu recolours it.
    hint->setStyleSheet(
        u"color: %1; font-size: %2px;"_s.arg(MyTheme::current().colors.hint.name(QColor::HexArgb))
            .arg(kHintPixelSize));
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setMinimumHeight(kHintRowHeight);
    return hint;
}

/// A small icon button with an action of its own at the end of an entry; it closes the menu
/// first, as the entry itself would.
QToolButton *trailingIcon(const TrailingIconAction &trailing)
{
    auto *button = new QToolButton;
    button->setObjectName(u"trailingIcon"_s);
    button->setAutoRaise(true);
    const int side = qRound(kTrailingIconSide * trailing.scale);
    button->setIconSize(QSize(side, side));
    button->setIcon(QIcon(svgPixmap(trailing.svg, QSize(side, side),
        button->palette().color(QPalette::ButtonText), button->devicePixelRatioF())));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QToolButton::clicked, button, [button, run = trailing.onPressed] {
        for (QWidget *up = button->parentWidget(); up; up = up->parentWidget()) {
            if (auto *menu = qobject_cast<QMenu *>(up)) {
                menu->close();
                break;
            }
        }
        if (run)
            run();
    });
    return button;
}

} // namespace

ControlMenu::ControlMenu(const QString &peerId, FFI &ffi, QWidget *parent)
    : IconSubmenuButton(ffi,
        {.tooltip = u"Control Actions"_s,
            .svg = u":/velthar/toolbar/actions.svg"_s,
            .menuChildrenGetter =
                [](IconSubmenuButton &button) {
                    return static_cast<ControlMenu &>(button).entries();
                }},
        parent)
    , m_peerId(peerId)
{
    setObjectName(u"controlMenu"_s);
}

QList<QAction *> ControlMenu::entries()
{
    QList<QAction *> actions;
    FFI *session = ffi();
    if (!session)
        return actions;
    for (const TTextMenu &entry : toolbarControls(session->context(), m_peerId, *session))
        actions.append(entryOf(entry));
    return actions;
}

QAction *ControlMenu::entryOf(const TTextMenu &entry)
{
    if (entry.divider)
        return toolbaritems::divider();
    FFI &session = *ffi();
    std::optional<QString> hint;
    if (!entry.actionId.isEmpty())
        hint = ShortcutDisplay::formatFor(session.context(), entry.actionId);
    if (hint && hint->isEmpty())
        hint.reset();
    QWidget *trailing = nullptr;
    if (entry.trailing || hint) {
        trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        if (hint)
            row->addWidget(shortcutHint(*hint));
        if (entry.trailing)
            row->addWidget(trailingIcon(*entry.trailing));
    }
    return toolbaritems::menuButton(session, entry.child, entry.onPressed, trailing);
}
