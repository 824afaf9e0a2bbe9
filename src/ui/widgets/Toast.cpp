#include "Toast.h"

#include <QEvent>
#include <QTimer>

namespace {
constexpr int kShownMs = 3000;
}

Toast::Toast(QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("toast"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel { background: rgba(40, 40, 40, 220); color: white; "
                                 "border-radius: 8px; padding: 10px 16px; }"));
    hide();
    window->installEventFilter(this);
}

void Toast::showMessage(const QString &text)
{
    setText(text);
    adjustSize();
    place();
    show();
    raise();
    QTimer::singleShot(kShownMs, this, [this, text] {
        if (this->text() == text)
            hide();
    });
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void Toast::place()
{
    const QWidget *window = parentWidget();
    setMaximumWidth(window->width() - 40);
    adjustSize();
    move((window->width() - width()) / 2, window->height() - height() - 40);
}
