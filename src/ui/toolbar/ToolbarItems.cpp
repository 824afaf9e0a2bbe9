/*
 * Builds the actions that fill the toolbar's menus: plain, checkbox and radio entries, submenus,
 * dividers and embedded widgets. fromEntries() translates the model's entry descriptions into
 * these builders, one kind at a time and in the given order. Handlers are wrapped so that they do
 * nothing once the session is gone, and the dismiss step runs ahead of them when the menu closes.
 * Entries that need an indent or something at their right end are drawn by a MenuRow, which
 * imitates a menu entry and triggers the action itself.
 */
#include "ToolbarItems.h"

#include <variant>

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>

#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "ui/toolbar/ToolbarMenu.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace toolbaritems {

namespace {

/// How far an indented entry stands right of the ones above it.
constexpr int kRefiningEntryIndent = 26;
/// The side of a picture at the end of an entry.
constexpr int kTrailingPictureSide = 16;

// Takes colour and pixel density from the widget it will appear near, since the new label is not
// in any window yet. It has no parent until a MenuRow adopts it.
QLabel *trailingPicture(const TrailingIconAction &trailing, const QWidget &near)
{
    auto *picture = new QLabel;
    picture->setObjectName(u"trailingPicture"_s);
    picture->setPixmap(svgPixmap(trailing.svg, QSize(kTrailingPictureSide, kTrailingPictureSide),
        near.palette().color(QPalette::WindowText), near.devicePixelRatioF()));
    return picture;
}

QAction *named(QAction *entry, const QString &name)
{
    // With an empty name the entry keeps the object name its builder gave it, which is its text.
    if (!name.isEmpty())
        entry->setObjectName(name);
    return entry;
}

/// Runs `handler` with the session still there, after the dismiss step when `dismiss` is set.
template <class... Args>
auto sessionHandler(FFI &session, bool dismiss, std::function<void(Args...)> handler)
{
    // The argument types come from the handler: none for a plain entry, the new state for a
    // checkbox, the value for a radio. The guard is tested at each call because an entry may
    // outlive its session.
    return
        [session = QPointer<FFI>(&session), dismiss, handler = std::move(handler)](Args... args) {
            if (!session)
                return;
            if (dismiss)
                menuDismissCallback(*session);
            handler(args...);
        };
}

/// An entry drawn by a widget of its own: indented under the entry above it and/or with a
/// widget at its right end. The row highlights under the pointer like a menu entry, shows a
/// checkbox entry's box, and chooses its action when clicked outside the trailing widget.
class MenuRow : public QWidget
{
public:
    /// Where an entry's text starts in a menu that shows checkboxes, and the box's size.
    static constexpr int kCheckColumn = 27;
    static constexpr int kIndicatorSide = 16;
    /// The height of the menu's own entries.
    static constexpr int kRowHeight = 26;

    // Reads the action's enabled state once, and nothing updates the label later, so the builders
    // finish setting up the action before they create the row.
    MenuRow(QAction *action, const QString &text, int indent, QWidget *trailing)
        : m_action(action)
    {
        setObjectName(u"toolbarMenuRow"_s);
        setAttribute(Qt::WA_Hover);
        // A custom widget does not paint its style sheet background without this, and the hover
        // highlight is such a background.
        setAttribute(Qt::WA_StyledBackground);
        setMinimumHeight(kRowHeight);
        setStyleSheet(u"#toolbarMenuRow { padding: 0px; border-radius: 3px; }"
                      u" #toolbarMenuRow:hover { background: palette(highlight); }"_s);
        auto *row = new QHBoxLayout(this);
        // With an indent of 26 the box starts at 26 and is 16 wide; 11 more pixels of spacing put
        // the text at 53, which is the indent plus the check column of 27. Without an indent there
        // is no box and the text starts at 12.
        row->setContentsMargins(indent > 0 ? indent : 12, 4, 8, 4);
        row->setSpacing(0);
        if (indent > 0) {
            // Box and text where the entries above have theirs, moved right by the indent.
            m_indicator = new QLabel(this);
            m_indicator->setFixedSize(kIndicatorSide, kIndicatorSide);
            row->addWidget(m_indicator);
            row->addSpacing(kCheckColumn - kIndicatorSide);
            showState();
            // The box is only a picture, so it has to be redrawn whenever the action's state
            // changes.
            QObject::connect(action, &QAction::changed, this, [this] { showState(); });
        }
        auto *label = new QLabel(text, this);
        label->setEnabled(action->isEnabled());
        // The stretch gives the label all spare width and so pushes the trailing widget to the
        // right end.
        row->addWidget(label, 1);
        if (trailing) {
            row->addSpacing(16);
            trailing->setParent(this);
            row->addWidget(trailing);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_action || !m_action->isEnabled())
            return;
        // The menu goes first, as it does for its ordinary entries.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            // Only the nearest menu above the row is closed here.
            if (auto *menu = qobject_cast<QMenu *>(up)) {
                menu->close();
                break;
            }
        }
        // For a checkable action this flips the state first and then emits triggered with the new
        // one, so the handler gets the same value as from an ordinary entry.
        m_action->trigger();
    }

private:
    void showState()
    {
        if (!m_action || !m_indicator)
            return;
        // Clearing the picture leaves the label's fixed width, so the text of an uncheckable entry
        // stays aligned with the checkbox ones.
        if (!m_action->isCheckable()) {
            m_indicator->clear();
            return;
        }
        m_indicator->setPixmap(
            svgPixmap(m_action->isChecked() ? u":/velthar/toolbar/check_on.svg"_s
                                            : u":/velthar/toolbar/check_off.svg"_s,
                QSize(kIndicatorSide, kIndicatorSide)));
    }

    QPointer<QAction> m_action;
    QLabel *m_indicator = nullptr;
};

} // namespace

// Runs before the handler of an entry that closes its menu. The display buttons in the monitor
// menu are not such entries, so MonitorMenu::onPressed() calls it directly.
void menuDismissCallback(FFI &session)
{
    session.mouseInput().refreshMousePos();
}

QAction *menuButton(FFI &session, const QString &text, std::function<void()> onPressed,
    QWidget *trailing, int indent)
{
    // Only a widget action can show a MenuRow, so the type is chosen here and the cast further
    // down tells the two cases apart.
    QAction *entry = trailing || indent > 0 ? new QWidgetAction(nullptr) : new QAction(text);
    entry->setObjectName(text);
    entry->setText(text);
    // An entry without a handler is shown disabled. This is read before the handler is moved away
    // below.
    entry->setEnabled(bool(onPressed));
    if (onPressed) {
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, true, std::move(onPressed))] { run(); });
    }
    // Comes last, since the row copies the enabled state. The action takes ownership of the row.
    if (auto *row = qobject_cast<QWidgetAction *>(entry))
        row->setDefaultWidget(new MenuRow(entry, text, indent, trailing));
    return entry;
}

QAction *ckbMenuButton(FFI &session, const QString &text, std::optional<bool> value,
    std::function<void(bool)> onChanged, int indent)
{
    QAction *entry = indent > 0 ? new QWidgetAction(nullptr) : new QAction(text);
    entry->setText(text);
    entry->setObjectName(text);
    entry->setCheckable(true);
    // An unknown value shows as unchecked. Setting the state from code does not emit triggered, so
    // the handler hears only of the user's choices.
    entry->setChecked(value.value_or(false));
    entry->setEnabled(bool(onChanged));
    if (onChanged) {
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, true, std::move(onChanged))](
                bool checked) { run(checked); });
    }
    if (auto *row = qobject_cast<QWidgetAction *>(entry))
        row->setDefaultWidget(new MenuRow(entry, text, indent, nullptr));
    return entry;
}

// The radio whose value equals groupValue is the checked one; if none is equal, the group starts
// without a choice.
QAction *rdoMenuButton(FFI &session, const QString &text, const QString &value,
    const QString &groupValue, std::function<void(const QString &)> onChanged, bool closeOnActivate)
{
    auto *entry = new QAction(text);
    entry->setObjectName(text);
    entry->setCheckable(true);
    entry->setChecked(value == groupValue);
    entry->setData(value);
    entry->setEnabled(bool(onChanged));
    // A radio that keeps its menu open also skips the dismiss step in its handler, because nothing
    // has been dismissed yet.
    ToolbarMenu::setKeepOpen(entry, !closeOnActivate);
    if (onChanged) {
        // The handler gets this radio's value, not the checked flag. In an exclusive group a click
        // on the radio already checked still emits triggered, so onChanged must cope with the
        // value already in force.
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, closeOnActivate, std::move(onChanged)), value] {
                run(value);
            });
    }
    return entry;
}

QList<QAction *> radioGroup(const QList<QAction *> &radios)
{
    // An empty list has no first radio to own the group.
    if (radios.isEmpty())
        return radios;
    // The group lives as long as its first radio; the menu owns them all together.
    auto *group = new QActionGroup(radios.first());
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction *radio : radios)
        group->addAction(radio);
    return radios;
}

QAction *submenuButton(
    FFI &session, const QString &text, const QList<QAction *> &children, QWidget *anchor)
{
    auto *menu = new ToolbarMenu(session, anchor);
    menu->setTitle(text);
    menu->setEntries(children);
    auto *entry = new QAction(text);
    entry->setObjectName(text);
    // setMenu() does not take ownership of the menu, so its lifetime has to be tied to the entry
    // by hand.
    entry->setMenu(menu);
    // The entry is what the parent menu takes over; the submenu goes with it.
    QObject::connect(entry, &QObject::destroyed, menu, &QObject::deleteLater);
    return entry;
}

QAction *divider()
{
    auto *entry = new QAction();
    entry->setSeparator(true);
    return entry;
}

// The action takes ownership of the widget, so the caller must not delete it.
QAction *widgetEntry(QWidget *widget)
{
    auto *entry = new QWidgetAction(nullptr);
    entry->setDefaultWidget(widget);
    return entry;
}

// Carries over label, value and handler only; the entry's name and indent are applied by
// fromEntries(), which calls the builder itself.
QAction *fromEntry(FFI &session, const TToggleMenu &entry)
{
    return ckbMenuButton(session, entry.child, entry.value, entry.onChanged);
}

QAction *fromEntry(FFI &session, const TRadioMenu &entry, bool closeOnActivate)
{
    return rdoMenuButton(
        session, entry.child, entry.value, entry.groupValue, entry.onChanged, closeOnActivate);
}

QAction *fromEntry(FFI &session, const TTextMenu &entry)
{
    return menuButton(session, entry.child, entry.onPressed);
}

QList<QAction *> fromEntries(
    FFI &session, const QList<ToolbarMenuEntry> &entries, const QWidget &near)
{
    QList<QAction *> actions;
    for (const ToolbarMenuEntry &entry : entries) {
        if (const auto *text = std::get_if<TTextMenu>(&entry)) {
            // A divider is decided first, so the other fields of such an entry are not looked at.
            if (text->divider) {
                actions.append(divider());
                continue;
            }
            // Only a trailing icon without an action of its own becomes a picture. Otherwise
            // trailing is null, and an entry that is not indented either is then a plain action.
            QWidget *trailing = text->trailing && !text->trailing->onPressed
                ? trailingPicture(*text->trailing, near)
                : nullptr;
            actions.append(named(menuButton(session, text->child, text->onPressed, trailing,
                                     text->indented ? kRefiningEntryIndent : 0),
                text->name));
        } else if (const auto *toggle = std::get_if<TToggleMenu>(&entry)) {
            actions.append(
                named(ckbMenuButton(session, toggle->child, toggle->value, toggle->onChanged,
                          toggle->indented ? kRefiningEntryIndent : 0),
                    toggle->name));
        } else if (const auto *radios = std::get_if<TRadioGroup>(&entry)) {
            // Each group gets an action group of its own, so choosing in one leaves another in the
            // same menu alone. Whether a press closes the menu is set for each radio.
            QList<QAction *> group;
            for (const TRadioMenu &radio : *radios)
                group.append(named(fromEntry(session, radio, radio.closesMenu), radio.name));
            actions += radioGroup(group);
        }
    }
    return actions;
}

} // namespace toolbaritems
