#pragma once

#include <QWidget>

/// The application's logo, drawn from its vector image at any size.
class Logo : public QWidget
{
public:
    explicit Logo(int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The application icon at `size` × `size`: the icon picture when the build has one, else the
/// vector logo.
QWidget *loadIcon(int size, QWidget *parent = nullptr);
