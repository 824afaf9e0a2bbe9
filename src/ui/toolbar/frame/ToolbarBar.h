/// The toolbar's bar: its items in a row on the top and bottom edges and in a column on the left
/// and right edges, with a 4 px gap before the first and after the last, on the menu bar's
/// background inside a 1 px border with rounded corners. When the page is too short for it, it
/// scrolls along its own direction (the wheel scrolls it). Owned by its toolbar. GUI thread.
#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

class ToolbarBar : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarBar(QWidget *parent);

    /// A row (true) or a column.
    void setHorizontal(bool horizontal);
    bool isHorizontal() const { return m_horizontal; }
    /// Replaces the items (the bar takes them over; the old ones are deleted).
    void setItems(const QList<QWidget *> &items);
    const QList<QWidget *> &items() const { return m_items; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// How far the items are scrolled along the bar.
    int scrollOffset() const { return m_offset; }

Q_SIGNALS:
    /// The items' size changed (an item showed or hid itself): the bar wants another size.
    void contentResized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    /// Places the items at the scroll offset, kept within what can scroll.
    void scrollTo(int offset);

    bool m_horizontal = true;
    int m_offset = 0;
    QWidget *m_clip; ///< the inside of the border; the items are cut to it
    QWidget *m_content;
    QBoxLayout *m_contentLayout;
    QList<QWidget *> m_items;
};
