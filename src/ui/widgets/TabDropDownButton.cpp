/*
 * Builds and opens a popup menu of chosen tabs, with custom-painted rows that can select or close
 * a tab. hiddenTabItems turns the controller's tabs into plain row data; buildMenu wraps each item
 * in a widget action with a choose and a close callback. The callbacks carry the tab's key and
 * weak pointers, so they look the tab up when they run instead of relying on its state when the
 * menu was built. A tap stores its position first, and open then shows the menu there.
 */
#include "TabDropDownButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include "models/window/DesktopTabController.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowPadding = 12;
constexpr int kCloseSize = 18;
constexpr int kRowMinWidth = 160;
constexpr QRgb kCloseHoverColor = 0xFFFF0000;

/// A menu row: the numbered caption, and while hovered the close mark of a closable tab.
class HiddenTabRow : public QWidget
{
public:
    HiddenTabRow(const HiddenTabItem &item, std::function<void()> choose,
        std::function<void()> close, QWidget *parent)
        : QWidget(parent)
        , m_item(item)
        , m_choose(std::move(choose))
        , m_close(std::move(close))
    {
        setObjectName(u"hiddenTab"_s);
        // Without tracking, moves arrive only while a button is held, and the close mark could not
        // light up on hover.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(TabDropDownButton::kRowHeight);
        // Room for the caption, both paddings, the close mark and a gap of 8: a caption 200 wide
        // needs 250, while one 100 wide gets the minimum of 160.
        setMinimumWidth(std::max(kRowMinWidth,
            fontMetrics().horizontalAdvance(item.text) + 2 * kRowPadding + kCloseSize + 8));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const ThemeColors &colors = MyTheme::of(this).colors;
        if (m_hovered)
            painter.fillRect(rect(), colors.hover);
        painter.setPen(colors.text);
        // The right side is reserved even when no mark is drawn, so the caption does not shift or
        // get shortened on hover. In a row 160 wide, the text spans 12 to 130 and the mark 130 to
        // 148.
        const QRect text = rect().adjusted(kRowPadding, 0, -(kRowPadding + kCloseSize), 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(m_item.text, Qt::ElideRight, text.width()));
        if (m_hovered && m_item.closable) {
            paintStripIcon(painter, closeBox(), StripIcon::close,
                m_overClose ? QColor::fromRgba(kCloseHoverColor) : colors.text);
        }
    }
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        m_overClose = false;
        update();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const bool over = closeBox().contains(event->position());
        if (over != m_overClose) {
            m_overClose = over;
            update();
        }
    }
    // Accepted so that the press stays with this row instead of passing on to the menu.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() != Qt::LeftButton)
            return;
        // The release position decides, not the press. In a row that is not closable, the same
        // spot chooses the tab.
        if (m_item.closable && closeBox().contains(event->position()))
            m_close();
        else
            m_choose();
    }

private:
    QRectF closeBox() const
    {
        // In a row of 160 × 32 this is an 18 × 18 square at (130, 7).
        return QRectF(width() - kRowPadding - kCloseSize, (height() - kCloseSize) / 2.0, kCloseSize,
            kCloseSize);
    }

    HiddenTabItem m_item;
    std::function<void()> m_choose;
    std::function<void()> m_close;
    bool m_hovered = false;
    bool m_overClose = false;
};

} // namespace

QList<HiddenTabItem> hiddenTabItems(
    const DesktopTabController &tabs, const QStringList &keys, const LabelGetter &labelGetter)
{
    QList<HiddenTabItem> items;
    const QList<TabInfo> &all = tabs.tabs();
    // Walking the tabs rather than the keys gives tab order, drops keys that no longer match a tab
    // and ignores duplicate keys.
    for (int i = 0; i < all.size(); ++i) {
        const TabInfo &tab = all[i];
        if (!keys.contains(tab.key))
            continue;
        const QString caption = labelGetter ? labelGetter(tab.key) : tab.label;
        // The number comes from the full list: hidden tabs at indexes 2 and 5 read "3." and "6.".
        items.append({tab.key, QString::number(i + 1) + u". "_s + caption, bool(tab.onClose)});
    }
    return items;
}

TabDropDownButton::TabDropDownButton(
    DesktopTabController &tabs, Clock &clock, LabelGetter labelGetter, QWidget *parent)
    : ActionIcon(stripIconPainter(StripIcon::dropDown), clock, parent)
    , m_tabs(&tabs)
    , m_labelGetter(std::move(labelGetter))
{
    setObjectName(u"hiddenTabs"_s);
    setOnTapDown([this](QPoint global) { m_anchor = global; });
    setOnTap([this] { open(); });
}

QMenu *TabDropDownButton::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"hiddenTabsMenu"_s);
    // With the controller gone, the caller still gets a valid, empty menu.
    if (!m_tabs)
        return menu;
    QPointer<DesktopTabController> tabs = m_tabs;
    QPointer<QMenu> guard(menu);
    for (const HiddenTabItem &item : hiddenTabItems(*m_tabs, m_keys, m_labelGetter)) {
        auto *action = new QWidgetAction(menu);
        action->setText(item.text);
        action->setData(item.key);
        const QString key = item.key;
        auto choose = [tabs, guard, key] {
            // Closing comes first. For a menu from open this also schedules its deletion, which Qt
            // defers, so the row whose handler is running survives this call.
            if (guard)
                guard->close();
            if (tabs)
                tabs->jumpToByKey(key);
        };
        auto close = [tabs, guard, key] {
            if (guard)
                guard->close();
            if (!tabs)
                return;
            // Looked up afresh, because tabs may have moved, gone or lost their close action since
            // the menu was built.
            const int index = tabs->indexOf(key);
            if (index >= 0 && tabs->tabs()[index].onClose) {
                // Called through a copy: the action may remove its own tab, which would destroy
                // the stored function while it runs.
                const auto onClose = tabs->tabs()[index].onClose;
                onClose();
            }
        };
        // Triggering the action itself, as the keyboard does, selects the tab; closing is offered
        // only by the mark in the row.
        connect(action, &QAction::triggered, menu, choose);
        // The action takes ownership of the row widget.
        action->setDefaultWidget(new HiddenTabRow(item, choose, close, menu));
        menu->addAction(action);
    }
    return menu;
}

void TabDropDownButton::open()
{
    QMenu *menu = buildMenu(this);
    // Set here and not in buildMenu, whose other callers manage the menu's lifetime themselves.
    // m_menu turns null once the menu is deleted.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->popup(m_anchor);
}
