/*
 * Collects a peer ID and a password and emits connectRequested once both pass the checks. Edits of
 * either field end in refresh(), which enables the button from ready(); the button and Return in
 * either field lead to submit(), which checks again and can still refuse the ID with a message.
 * Connecting is left to the receiver of the signal. The fields, button, note and preview are made
 * once, and arrange() moves them into a new content widget when the size crosses the side-by-side
 * limit.
 */
#include "ConnectBody.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/IdFormat.h"
#include "ui/pages/home/VeltharParts.h"
#include "ui/pages/home/VeltharStyle.h"
#include "ui/pages/home/VeltharTexts.h"

using namespace Qt::StringLiterals;

namespace {

/// An eye, crossed out or not, in the hint colour.
QIcon eyeIcon(bool crossed)
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(ve::kMuted), 2.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath lid;
    lid.moveTo(6, 20);
    lid.quadTo(20, 6, 34, 20);
    lid.quadTo(20, 34, 6, 20);
    p.drawPath(lid);
    p.drawEllipse(QPointF(20, 20), 5, 5);
    if (crossed)
        p.drawLine(QPointF(9, 31), QPointF(31, 9));
    return QIcon(pixmap);
}

/// A label over its input field.
QWidget *field(const QString &label, QWidget *input, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ve::label(ve::upperLabel(label), ve::style::cardLabel, box));
    input->setParent(box);
    column->addWidget(input);
    return box;
}

// The field is made without a parent; field() puts it under its label's box. The home view's style
// sheet finds it by the veRole property.
QLineEdit *input(const QString &name, const QString &hint, const ve::TextStyle &style)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setProperty("veRole", u"field"_s);
    edit->setPlaceholderText(hint);
    edit->setFont(style.font());
    edit->setMinimumHeight(56);
    return edit;
}

} // namespace

ConnectBody::ConnectBody(QWidget *parent)
    : QWidget(parent)
    , m_id(input(u"peerIdField"_s, vetexts::kIdHint, ve::style::idField))
    , m_password(input(u"peerPasswordField"_s, vetexts::kPasswordHint, ve::style::passwordField))
    , m_connect(new QPushButton(vetexts::kConnect, this))
    , m_preview(new ScreenPreview(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(u"connectBody"_s);
    m_id->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    m_idError = ve::label(QString(), {600, ve::kAccent, 12.5}, this);
    m_idError->setObjectName(u"peerIdError"_s);
    m_idError->setWordWrap(true);
    m_idError->hide();
    // The icon starts empty; setObscured() at the end of the constructor supplies it.
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(u"passwordEye"_s);

    m_fields = new QWidget(this);
    auto *fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(18);
    auto *idBox = field(vetexts::kId, m_id, m_fields);
    idBox->layout()->addWidget(m_idError);
    fields->addWidget(idBox);
    fields->addWidget(field(vetexts::kPassword, m_password, m_fields));

    m_connect->setObjectName(u"connectButton"_s);
    m_connect->setProperty("veRole", u"connect"_s);
    m_connect->setFont(ve::style::connectButton.font());
    m_connect->setMinimumHeight(56);
    m_connect->setCursor(Qt::PointingHandCursor);
    m_note = ve::label(vetexts::kConnectNote, ve::style::note, this);

    m_scroll->setObjectName(u"connectScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // textEdited reports typing but not setText(), so the regrouped text that onIdEdited() writes
    // back does not call it again. The password uses textChanged, which covers text set by code as
    // well.
    connect(m_id, &QLineEdit::textEdited, this, &ConnectBody::onIdEdited);
    connect(m_password, &QLineEdit::textChanged, this, &ConnectBody::refresh);
    connect(m_id, &QLineEdit::returnPressed, this, &ConnectBody::submit);
    connect(m_password, &QLineEdit::returnPressed, this, &ConnectBody::submit);
    connect(m_connect, &QPushButton::clicked, this, &ConnectBody::submit);
    connect(m_eye, &QAction::triggered, this, [this] { setObscured(!m_obscured); });
    setObscured(true);
    // Builds the first content although m_sideBySide is already false: m_arranged is still unset,
    // so the early return does not apply. The first resize then picks the arrangement that fits.
    arrange(false);
    refresh();
}

bool ConnectBody::ready() const
{
    // The limit itself is not enough: five digits leave the button disabled, the sixth enables it
    // once the password holds something other than blanks.
    return digitCount(m_id->text()) > kMinIdDigits && !m_password->text().trimmed().isEmpty();
}

void ConnectBody::submit()
{
    // Return in a field gets here even while the button is disabled, so the test has to be
    // repeated.
    if (!ready())
        return;
    const auto id = typedPeerId(m_id->text());
    // Enough digits do not make an ID valid, as other characters may stand between them. The
    // message stays until the ID is next edited.
    if (!id) {
        m_idError->setText(vetexts::kIdInvalid);
        m_idError->show();
        return;
    }
    // NB: the password goes as typed: blanks at either end may be part of it.
    Q_EMIT connectRequested(*id, m_password->text());
}

QString ConnectBody::idError() const
{
    // isHidden() looks at the label's own state, so a message still counts while the whole tab is
    // not on screen.
    return m_idError->isHidden() ? QString() : m_idError->text();
}

void ConnectBody::onIdEdited(const QString &text)
{
    const QString formatted = formatID(text);
    // Text that is already grouped is left alone and keeps its cursor; otherwise the cursor goes
    // to the end.
    if (formatted != text) {
        m_id->setText(formatted);
        m_id->setCursorPosition(int(formatted.size()));
    }
    m_idError->hide();
    m_idError->clear();
    refresh();
}

void ConnectBody::setObscured(bool obscured)
{
    m_obscured = obscured;
    m_password->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye offers to show the text; a crossed one to hide it again.
    m_eye->setIcon(eyeIcon(!obscured));
}

void ConnectBody::refresh()
{
    m_connect->setEnabled(ready());
}

void ConnectBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    // Both limits must be met: 820 × 320 stands side by side, while 1000 × 319 stays in one
    // column.
    arrange(size.width() >= kSideBySideFrom.width() && size.height() >= kSideBySideFrom.height());
}

void ConnectBody::arrange(bool sideBySide)
{
    // Spares a rebuild on resizes that stay on the same side of the limit.
    if (m_arranged && sideBySide == m_sideBySide)
        return;
    m_arranged = true;
    m_sideBySide = sideBySide;
    // A new content widget for the new arrangement; the pieces move over before the old one goes.
    auto *content = new QWidget;
    content->setObjectName(u"connectContent"_s);
    if (sideBySide) {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(28);
        auto *left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(m_fields);
        left->addStretch(1);
        left->addWidget(m_connect);
        left->addSpacing(12);
        left->addWidget(m_note);
        // The left column has no parent widget before this call, which also moves its pieces under
        // the new content. The shares are 5 to 6: of a width of 820, the gap leaves 792, so about
        // 360 and 432 if the minimum sizes allow.
        row->addLayout(left, 5);
        // Lifts the fixed height of 220 that the column arrangement sets; otherwise the preview
        // could not fill the row.
        m_preview->setMinimumHeight(0);
        m_preview->setMaximumHeight(QWIDGETSIZE_MAX);
        row->addWidget(m_preview, 6);
    } else {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 8, 0);
        column->setSpacing(0);
        column->addWidget(m_fields);
        column->addSpacing(22);
        column->addWidget(m_connect);
        column->addSpacing(12);
        column->addWidget(m_note);
        column->addSpacing(20);
        m_preview->setFixedHeight(220);
        column->addWidget(m_preview);
        column->addStretch(1);
    }
    // The scroll area deletes its previous content here, so the reused pieces must already belong
    // to the new one.
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
}
