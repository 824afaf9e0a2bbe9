#include "Toast.h"

#include <chrono>

#include <QEvent>
#include <QMouseEvent>

#include "common/Clock.h"
#include "ui/dialogs/BusyIndicator.h"

namespace {
constexpr int kTextPixelSize = 18;
constexpr int kSideRoom = 20;
} // namespace

Toast *Toast::showToast(QWidget *overlay, const QString &text, QPointF alignment, Clock *clock)
{
    if (!overlay)
        return nullptr;
    auto *toast = new Toast(overlay, text, alignment);
    (clock ? *clock : Clock::system())
        .singleShot(std::chrono::milliseconds(kShownMs), toast, [toast] { toast->deleteLater(); });
    toast->show();
    toast->raise();
    return toast;
}

Toast *Toast::showSessionToast(
    QWidget *overlay, const QString &text, bool error, int durationMs, Clock *clock)
{
    if (!overlay)
        return nullptr;
    auto *toast = new Toast(overlay, text, kDefaultAlignment);
    toast->setObjectName(QStringLiteral("sessionToast"));
    toast->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (error) {
        toast->setProperty("error", true);
        toast->setStyleSheet(QStringLiteral("color: #E53935;"));
    }
    (clock ? *clock : Clock::system())
        .singleShot(
            std::chrono::milliseconds(durationMs), toast, [toast] { toast->deleteLater(); });
    toast->show();
    toast->raise();
    return toast;
}

QWidget *Toast::showLoading(QWidget *overlay, int durationMs, Clock *clock)
{
    if (!overlay)
        return nullptr;
    auto *busy = new BusyIndicator(overlay);
    busy->setObjectName(QStringLiteral("loadingToast"));
    busy->adjustSize();
    busy->move((overlay->width() - busy->width()) / 2, (overlay->height() - busy->height()) / 2);
    (clock ? *clock : Clock::system())
        .singleShot(std::chrono::milliseconds(durationMs), busy, [busy] { busy->deleteLater(); });
    busy->show();
    busy->raise();
    return busy;
}

void Toast::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    deleteLater();
}

Toast::Toast(QWidget *overlay, const QString &text, QPointF alignment)
    : QLabel(text, overlay)
    , m_alignment(alignment)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QFont font = this->font();
    font.setPixelSize(kTextPixelSize);
    font.setWeight(QFont::Light);
    setFont(font);
    overlay->installEventFilter(this);
    place();
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void Toast::place()
{
    const QWidget *overlay = parentWidget();
    ensurePolished();
    setMaximumWidth(std::max(overlay->width() - 2 * kSideRoom, 1));
    adjustSize();
    const QSize free = overlay->size() - size();
    move(static_cast<int>((m_alignment.x() + 1) / 2 * free.width()),
        static_cast<int>((m_alignment.y() + 1) / 2 * free.height()));
}
