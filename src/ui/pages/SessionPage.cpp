#include "SessionPage.h"

#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/session/ImageModel.h"
#include "models/session/SessionController.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SessionPage::SessionPage(WindowContext &context, SessionController &session, QWidget *parent)
    : QWidget(parent)
    , m_image(&session.ffi().imageModel())
    , m_waiting(new QLabel(this))
{
    setObjectName(u"sessionPage"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const SessionWindowKind *kind = sessionWindowKind(session.kind());
    const QString waiting = kind ? QLatin1StringView(kind->waitingText) : "Connecting to"_L1;
    m_waiting->setText(translate(context, waiting) + u" "_s + session.peerId() + u" …"_s);
    m_waiting->setAlignment(Qt::AlignCenter);
    QPalette palette = m_waiting->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_waiting->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_waiting);
    connect(m_image, &ImageModel::imageChanged, this, &SessionPage::onImageChanged);
    // The session's dialogs show over its page rather than the whole window.
    if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&session.ffi().dialogManager()))
        dialogs->manager().setOverlayState(this);
}

QRect SessionPage::pictureTarget() const
{
    if (!m_image || !m_image->image())
        return {};
    const QSize fitted = m_image->image()->size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void SessionPage::onImageChanged(const QRect &changed)
{
    const bool waiting = !m_image || !m_image->image();
    if (waiting || !m_waiting->isHidden()) {
        m_waiting->setVisible(waiting);
        update();
        return;
    }
    // Only the part of the picture that changed, widened by a pixel for the smoothing.
    const QRect target = pictureTarget();
    const QSize picture = m_image->image()->size();
    const double sx = double(target.width()) / picture.width();
    const double sy = double(target.height()) / picture.height();
    const QRectF mapped(target.left() + changed.left() * sx, target.top() + changed.top() * sy,
                        changed.width() * sx, changed.height() * sy);
    update(mapped.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void SessionPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), Qt::black);
    const QRect target = pictureTarget();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *m_image->image());
}
