/// The count of unread messages: a red circle with the number in white, hidden while there is
/// nothing unread. Chat pages, connection-manager tabs and session tabs show it; its owner sets
/// the count from its model.
#pragma once

#include <QWidget>

class UnreadBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb kColor = 0xFFF44336;

    explicit UnreadBadge(QWidget *parent = nullptr, qreal size = 16, qreal fontSize = 10);

    int count() const { return m_count; }
    /// Shown with that count when it is 1 or more, hidden otherwise.
    void setCount(int count);

    /// A badge of size 12 and font size 8 pinned to the top-right corner of `icon`.
    static UnreadBadge *pinTopRight(QWidget *icon);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCorner();

    qreal m_size;
    qreal m_fontSize;
    int m_count = 0;
};

/// The standard chat icon with an unread badge at its top-right corner.
QWidget *unreadTopRightBuilder(
    UnreadBadge *&badge, QWidget *icon = nullptr, QWidget *parent = nullptr);
