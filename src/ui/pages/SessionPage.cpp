#include "SessionPage.h"

#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/session/ImageModel.h"
#include "models/session/SessionController.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"

#include <QLabel>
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

void SessionPage::onImageChanged()
{
    m_waiting->setVisible(!m_image || !m_image->image());
    update();
}

void SessionPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_image || !m_image->image())
        return;
    const QImage &image = *m_image->image();
    const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}
