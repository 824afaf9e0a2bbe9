#include "ToolbarItems.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidgetAction>

#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "ui/toolbar/ToolbarMenu.h"

using namespace Qt::StringLiterals;

namespace toolbaritems {

namespace {

/// Runs `handler` with the session still there, after the dismiss step when `dismiss` is set.
template <class... Args>
auto sessionHandler(FFI &session, bool dismiss, std::function<void(Args...)> handler)
{
    return
        [session = QPointer<FFI>(&session), dismiss, handler = std::move(handler)](Args... args) {
            if (!session)
                return;
            if (dismiss)
                menuDismissCallback(*session);
            handler(args...);
        };
}

/// A plain entry with a widget at its right end: the row highlights under the pointer like a
/// menu entry and chooses its action when clicked outside the trailing widget.
class TrailingRow : public QWidget
{
public:
    TrailingRow(QAction *action, const QString &text, QWidget *trailing)
        : m_action(action)
    {
        setObjectName(u"toolbarMenuRow"_s);
        setAttribute(Qt::WA_Hover);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(u"#toolbarMenuRow { padding: 0px; border-radius: 3px; }"
                      u" #toolbarMenuRow:hover { background: palette(highlight); }"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 4, 8, 4);
        row->setSpacing(16);
        auto *label = new QLabel(text, this);
        label->setEnabled(action->isEnabled());
        row->addWidget(label, 1);
        trailing->setParent(this);
        row->addWidget(trailing);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_action || !m_action->isEnabled())
            return;
        // The menu goes first, as it does for its ordinary entries.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *menu = qobject_cast<QMenu *>(up)) {
                menu->close();
                break;
            }
        }
        m_action->trigger();
    }

private:
    QPointer<QAction> m_action;
};

} // namespace

void menuDismissCallback(FFI &session)
{
    session.mouseInput().refreshMousePos();
}

QAction *menuButton(
    FFI &session, const QString &text, std::function<void()> onPressed, QWidget *trailing)
{
    QAction *entry = trailing ? new QWidgetAction(nullptr) : new QAction(text);
    entry->setObjectName(text);
    entry->setText(text);
    entry->setEnabled(bool(onPressed));
    if (onPressed) {
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, true, std::move(onPressed))] { run(); });
    }
    if (trailing)
        static_cast<QWidgetAction *>(entry)->setDefaultWidget(
            new TrailingRow(entry, text, trailing));
    return entry;
}

QAction *ckbMenuButton(FFI &session, const QString &text, std::optional<bool> value,
    std::function<void(bool)> onChanged)
{
    auto *entry = new QAction(text);
    entry->setObjectName(text);
    entry->setCheckable(true);
    entry->setChecked(value.value_or(false));
    entry->setEnabled(bool(onChanged));
    if (onChanged) {
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, true, std::move(onChanged))](
                bool checked) { run(checked); });
    }
    return entry;
}

QAction *rdoMenuButton(FFI &session, const QString &text, const QString &value,
    const QString &groupValue, std::function<void(const QString &)> onChanged, bool closeOnActivate)
{
    auto *entry = new QAction(text);
    entry->setObjectName(text);
    entry->setCheckable(true);
    entry->setChecked(value == groupValue);
    entry->setData(value);
    entry->setEnabled(bool(onChanged));
    ToolbarMenu::setKeepOpen(entry, !closeOnActivate);
    if (onChanged) {
        QObject::connect(entry, &QAction::triggered, entry,
            [run = sessionHandler(session, closeOnActivate, std::move(onChanged)), value] {
                run(value);
            });
    }
    return entry;
}

QList<QAction *> radioGroup(const QList<QAction *> &radios)
{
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

QAction *widgetEntry(QWidget *widget)
{
    auto *entry = new QWidgetAction(nullptr);
    entry->setDefaultWidget(widget);
    return entry;
}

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

} // namespace toolbaritems
