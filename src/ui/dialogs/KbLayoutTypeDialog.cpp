/*
 * Shows two keyboard types as picture and radio pairs that follow the KbLayoutType model. A click
 * goes to choose(), which asks the model to store the type; sync() copies the model's value onto
 * the buttons, both on valueChanged and when the store finishes. The buttons are found by object
 * name, so choice() must have run for both types before the first sync().
 */
#include "KbLayoutTypeDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Async.h"
#include "models/keyboard/KbLayoutType.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDividerWidth = 8;
// The 36 pixels are what the picture's style sheet takes at the sides: margin 10, padding 4 and
// border 4, twice. That leaves 140 of 176, and an icon box of 140 by 70.
constexpr int kPictureWidth = KbLayoutTypeChooser::kChoiceWidth - 36;
constexpr auto kChooserTag = "kb-layout-type-chooser"_L1;

QString pictureOf(const QString &type)
{
    if (type == KbLayoutType::kIso)
        return u":/velthar/assets/kb_layout_iso.svg"_s;
    if (type == KbLayoutType::kNotIso)
        return u":/velthar/assets/kb_layout_not_iso.svg"_s;
    return {};
}

QString nameOf(const QString &type)
{
    // Used only in object names, which choice() writes and radio() and picture() look up; both
    // sides must build them alike.
    return type == KbLayoutType::kIso ? u"iso"_s : u"notIso"_s;
}

} // namespace

KbLayoutTypeChooser::KbLayoutTypeChooser(KbLayoutType &layoutType, QWidget *parent)
    : QWidget(parent)
    , m_layoutType(layoutType)
{
    setFixedSize(kWidth, kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(choice(KbLayoutType::kIso));
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(kDividerWidth);
    row->addWidget(divider);
    row->addWidget(choice(KbLayoutType::kNotIso));
    row->addStretch();
    // The signal reports later changes only, so the stored type needs the explicit sync() that
    // follows.
    connect(&layoutType, &KbLayoutType::valueChanged, this, &KbLayoutTypeChooser::sync);
    sync();
}

QWidget *KbLayoutTypeChooser::choice(const QString &type)
{
    auto *box = new QWidget(this);
    box->setFixedWidth(kChoiceWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QToolButton(box);
    picture->setObjectName(u"kbLayoutPicture:"_s + nameOf(type));
    picture->setIcon(QIcon(pictureOf(type)));
    picture->setIconSize(QSize(kPictureWidth, kPictureWidth / 2));
    picture->setCheckable(true);
    picture->setAutoRaise(true);
    // The chosen picture's border takes the highlight; the other's stays transparent.
    picture->setStyleSheet(u"QToolButton { margin: 6px 10px; padding: 4px; border: 4px solid "
                           u"transparent; border-radius: 6px; }"
                           u" QToolButton:checked { border-color: palette(highlight); }"_s);
    auto *radio = new QRadioButton(type, box);
    radio->setObjectName(u"kbLayoutRadio:"_s + nameOf(type));
    // Each radio sits in its own box, so Qt's exclusivity among siblings could not link the two;
    // sync() decides which one is checked.
    radio->setAutoExclusive(false);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(radio, 0, Qt::AlignHCenter);
    // clicked is not emitted by setChecked(), so sync() can update the buttons without starting
    // another choose().
    connect(picture, &QToolButton::clicked, this, [this, type] { choose(type); });
    connect(radio, &QRadioButton::clicked, this, [this, type] { choose(type); });
    return box;
}

QRadioButton *KbLayoutTypeChooser::radio(const QString &type) const
{
    // findChild searches recursively, which is needed here because the buttons are children of the
    // boxes, not of the chooser.
    return findChild<QRadioButton *>(u"kbLayoutRadio:"_s + nameOf(type));
}

QAbstractButton *KbLayoutTypeChooser::picture(const QString &type) const
{
    return findChild<QToolButton *>(u"kbLayoutPicture:"_s + nameOf(type));
}

// A click has already toggled the button, so the first sync() puts the stored selection back. With
// ISO stored, clicking "Not ISO" shows ISO again until the store finishes; the second sync() then
// shows whatever the model holds, without looking at the future's result.
void KbLayoutTypeChooser::choose(const QString &type)
{
    // The selection moves only once the core kept the type.
    sync();
    QPointer<KbLayoutTypeChooser> self(this);
    async::onFinished(m_layoutType.choose(type), this, [self](const QFuture<bool> &) {
        if (self)
            self->sync();
    });
}

void KbLayoutTypeChooser::sync()
{
    // Both types are visited, so the previous choice is unchecked too. A stored value that is
    // neither type leaves all the buttons unchecked.
    for (const QString &type : {KbLayoutType::kIso, KbLayoutType::kNotIso}) {
        const bool chosen = m_layoutType.value() == type;
        radio(type)->setChecked(chosen);
        picture(type)->setChecked(chosen);
    }
}

void showKbLayoutTypeChooser(
    OverlayDialogManager &manager, KbLayoutType &layoutType, const QString &localPlatform)
{
    const DialogServices services = manager.services();
    QPointer<KbLayoutType> model(&layoutType);
    (void)manager.show(
        [services, model, localPlatform](const DialogCloser &close) -> QWidget * {
            auto *dialog = new CustomAlertDialog(new KbLayoutTypeChooser(*model));
            dialog->setTitle(dialogTitle(services,
                services.tr(u"Select local keyboard type"_s) + u" ("_s + localPlatform + u')'));
            dialog->setActions(
                QList<QWidget *> {dialogButton(services, u"Close"_s, [close] { close(); })});
            // Escape closes through the same closer as the button.
            dialog->setOnCancel([close] { close(); });
            return dialog;
        },
        DialogShowOptions::tagged(kChooserTag));
}
