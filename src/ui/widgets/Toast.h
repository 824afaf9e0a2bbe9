#pragma once

#include <QLabel>

/// A short message over the bottom of a window, gone after three seconds.
class Toast : public QLabel
{
public:
    explicit Toast(QWidget *window);

    void showMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
