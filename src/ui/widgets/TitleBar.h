/// The title bar a window draws itself when the system's is hidden: the title, and buttons to
/// minimize, maximize or restore, and close. Dragging it moves the window.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setMaximizable(bool maximizable);

Q_SIGNALS:
    void minimizeRequested();
    void maximizeToggleRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    /// Draws the buttons' glyphs in the colours of the theme in effect.
    void updateGlyphs();

    QLabel *m_title;
    QToolButton *m_minimize;
    QToolButton *m_maximize;
    QToolButton *m_close;
};
