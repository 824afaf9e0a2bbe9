/*
 * Shows a bordered notice with an icon, a wrapped tip and a link button that opens the agreement
 * address. The constructor builds the fixed parts, then applyTheme adds everything that depends on
 * colour. changeEvent runs applyTheme again when the theme turns from light to dark or back, with
 * m_dark remembering which one is on show.
 */
#include "AgreementNotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/DialogServices.h"
#include "ui/pages/install/InstallIcons.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kNoticeIconSide = 20;
}

QUrl AgreementNotice::agreementUrl()
{
    return QUrl(QString::fromUtf8(VELTHAR_AGREEMENT_URL));
}

AgreementNotice::AgreementNotice(const DialogServices &services, QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
{
    setObjectName(u"agreementNotice"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Top alignment keeps the icon beside the tip's first line when the tip wraps.
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *tip = new QLabel(services.tr(u"agreement_tip"_s), this);
    tip->setObjectName(u"agreementTip"_s);
    tip->setWordWrap(true);
    column->addWidget(tip);

    const QUrl url = agreementUrl();
    m_link = new QPushButton(services.tr(u"End-user license agreement"_s), this);
    m_link->setObjectName(u"agreementLink"_s);
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setToolTip(url.toString());
    // The services are captured by value, so a click does not depend on the constructor's
    // reference still being valid.
    connect(m_link, &QPushButton::clicked, this, [services, url] { services.open(url); });
    column->addWidget(m_link, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    m_dark = MyTheme::isDark(this);
    applyTheme();
}

void AgreementNotice::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // NB: restyling raises another change event; only a new theme restyles.
    if (event->type() == QEvent::PaletteChange && MyTheme::isDark(this) != m_dark) {
        // Stored before restyling, so that the palette change raised by applyTheme finds no
        // difference and the recursion ends.
        m_dark = MyTheme::isDark(this);
        applyTheme();
    }
}

void AgreementNotice::applyTheme()
{
    const Theme &theme = MyTheme::of(this);
    const QColor accent = theme.colors.primary;
    setStyleSheet(u"QFrame#agreementNotice { border: 1px solid %1; border-radius: 8px; }"
                  " QPushButton#agreementLink { border: none; padding: 0px; color: %2;"
                  " text-decoration: underline; }"_s.arg(
                      theme.extension.divider.name(QColor::HexArgb), accent.name()));
    // The accent is drawn into the pixmap, so a new theme needs a new one. At a device pixel ratio
    // of 2 the 20-pixel icon is rendered with 40 pixels a side.
    m_icon->setPixmap(installIcon(InstallIcon::info, accent)
                          .pixmap(QSize(kNoticeIconSide, kNoticeIconSide), devicePixelRatioF()));
    m_link->setIcon(installIcon(InstallIcon::launch, accent));
}
