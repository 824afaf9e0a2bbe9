/// One shown dialog: a veil over the whole overlay area in the theme's mask colour, with the
/// dialog centred on it. It swallows pointer input meant for what lies beneath, and a click
/// that starts and ends on the veil (outside the dialog) reports `maskClicked`. A child of the
/// overlay area; follows its size.
#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

class DialogOverlayEntry : public QWidget
{
    Q_OBJECT

public:
    /// Space kept free around a dialog inside the overlay.
    static constexpr int kInsetX = 40;
    static constexpr int kInsetY = 24;

    explicit DialogOverlayEntry(QWidget *overlay);

    /// Takes `dialog` as its child and centres it.
    void setDialog(QWidget *dialog);
    QWidget *dialog() const { return m_dialog; }

Q_SIGNALS:
    void maskClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool onMask(const QPoint &position) const;
    static void paintShadow(QPainter &painter, const QRect &card);
    void placeDialog();

    QPointer<QWidget> m_dialog;
    bool m_pressedOnMask = false;
};
