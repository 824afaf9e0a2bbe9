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
