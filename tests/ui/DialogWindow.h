/// A window for dialog tests beside a model fixture: light theme, filled background, and an
/// overlay area over all of it where the dialogs show.
#pragma once

#include <memory>

#include <QWidget>

#include "ui/theme/MyTheme.h"

/// Opens `window` at `size` and answers its overlay area.
inline QWidget *openDialogWindow(std::unique_ptr<QWidget> &window, QSize size)
{
    MyTheme::apply(MyTheme::lightTheme());
    window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    window->resize(size);
    auto *overlay = new QWidget(window.get());
    overlay->setGeometry(QRect(QPoint(0, 0), size));
    window->show();
    return overlay;
}
