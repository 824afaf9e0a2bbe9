/*
 * Builds the overwrite question and turns the way it was closed into a FileConfirmAnswer. The
 * dialog's result has three states: true for overwrite, false for cancel, and no value for skip,
 * which is also what a dismissal without a value amounts to. The checkbox state travels beside
 * that result in a shared bool, written by the checkbox and read once the dialog's future
 * finishes. The title and button signs are painted in code by one helper, scaled to the side that
 * is asked for.
 */
#include "OverwriteDialog.h"

#include <memory>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Async.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the content, its labels and the dialog's maximum width; changing one without the
// others would clip or misplace the wrapped text.
constexpr int kOverwriteContentWidth = 400;
constexpr int kOverwriteContentMinHeight = 100;
constexpr int kOverwriteTitleIcon = 24;
// The top byte is the alpha; QColor::fromRgba keeps it, so it has to stay FF for an opaque sign.
constexpr QRgb kOverwriteRed = 0xFFFF5252;

enum class OverwriteGlyph { warning, close, next, check };

/// The small drawings of the dialog: the title's red warning sign and the buttons' signs.
QPixmap overwriteGlyph(OverwriteGlyph glyph, int side, const QColor &color)
{
    // Twice as many pixels as the logical side, so the sign stays sharp on dense screens. With
    // side 24 the pixmap has 48 by 48 pixels, while the painter still draws in coordinates from 0
    // to 24.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    // The stroke grows with the sign: 2 wide at side 16, 3 at side 24.
    QPen pen(color, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    switch (glyph) {
    case OverwriteGlyph::warning:
        // The warning is made of filled shapes, so the pen is switched off; its stroke would
        // thicken them. At side 24 the white bar runs from y 4.8 to 14.4 and the dot starts at
        // 16.08, which leaves a gap between them.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, s, s));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(s * 0.44, s * 0.2, s * 0.12, s * 0.4), s * 0.05, s * 0.05);
        painter.drawEllipse(QRectF(s * 0.43, s * 0.67, s * 0.14, s * 0.14));
        break;
    case OverwriteGlyph::close:
        painter.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        painter.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
    // An arrow head pointing right, then an upright bar behind it.
    case OverwriteGlyph::next:
        painter.drawLine(QPointF(s * 0.3, s * 0.25), QPointF(s * 0.55, s * 0.5));
        painter.drawLine(QPointF(s * 0.55, s * 0.5), QPointF(s * 0.3, s * 0.75));
        painter.drawLine(QPointF(s * 0.72, s * 0.25), QPointF(s * 0.72, s * 0.75));
        break;
    case OverwriteGlyph::check:
        painter.drawLine(QPointF(s * 0.2, s * 0.52), QPointF(s * 0.42, s * 0.74));
        painter.drawLine(QPointF(s * 0.42, s * 0.74), QPointF(s * 0.8, s * 0.3));
        break;
    }
    return pixmap;
}

// The label takes the stretch, so the icon keeps its own width and the text gets the rest of the
// row.
QWidget *overwriteTitle(const QString &text)
{
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *icon = new QLabel(title);
    icon->setObjectName(u"overwriteWarning"_s);
    icon->setPixmap(overwriteGlyph(
        OverwriteGlyph::warning, kOverwriteTitleIcon, QColor::fromRgba(kOverwriteRed)));
    row->addWidget(icon);
    auto *label = new QLabel(text, title);
    label->setObjectName(u"dialogTitle"_s);
    QFont font = label->font();
    font.setPixelSize(21);
    label->setFont(font);
    row->addWidget(label, 1);
    return title;
}

/// A label wrapped at the content's width: its height follows what it really needs.
QLabel *overwriteLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFixedWidth(kOverwriteContentWidth);
    return label;
}

// Stacks the question, the path and the optional parts from the top down. The spacing of an
// optional part is added inside its own condition, so a part left out leaves no gap.
QWidget *overwriteContent(const DialogServices &services, const FileConfirmQuestion &question,
    const std::shared_ptr<bool> &forAll)
{
    auto *content = new QWidget;
    content->setFixedWidth(kOverwriteContentWidth);
    content->setMinimumHeight(kOverwriteContentMinHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Keeps the rows together at the top left when the minimum height is more than they need.
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *ask = overwriteLabel(u"overwriteQuestion"_s, content);
    ask->setText(services.tr(u"This file exists, skip or overwrite this file?"_s));
    QFont bold = ask->font();
    bold.setBold(true);
    ask->setFont(bold);
    column->addWidget(ask);
    column->addSpacing(5);
    // NB: a peer's path is shown as plain text, never as markup.
    auto *path = overwriteLabel(u"overwritePath"_s, content);
    path->setTextFormat(Qt::PlainText);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setText(question.content);
    column->addWidget(path);
    if (question.isIdentical) {
        column->addSpacing(12);
        auto *tip = overwriteLabel(u"identicalFileTip"_s, content);
        tip->setText(services.tr(u"identical_file_tip"_s));
        QFont medium = tip->font();
        medium.setWeight(QFont::Medium);
        tip->setFont(medium);
        column->addWidget(tip);
    }
    if (question.showCheckbox) {
        column->addSpacing(4);
        auto *all = new QCheckBox(services.tr(u"Do this for all conflicts"_s), content);
        all->setObjectName(u"overwriteForAll"_s);
        // Writes only to the shared flag, never to the dialog's result. The lambda holds its own
        // reference, so the flag outlives the widgets and can still be read after the dialog is
        // gone. Without a checkbox it stays false.
        QObject::connect(all, &QCheckBox::toggled, content, [forAll](bool on) { *forAll = on; });
        column->addWidget(all);
    }
    return content;
}

QPushButton *overwriteButton(const DialogServices &services, const QString &name,
    const QString &text, OverwriteGlyph glyph, bool outlined, std::function<void()> onPressed)
{
    DialogButtonOptions options
        = outlined ? DialogButtonOptions::outlined() : DialogButtonOptions();
    // The sign has to stand out from its button: blue on an outlined one, white otherwise.
    options.icon
        = QIcon(overwriteGlyph(glyph, 16, outlined ? QColor(0xFF2C8CFF) : QColor(Qt::white)));
    QPushButton *button = dialogButton(services, text, std::move(onPressed), options);
    button->setObjectName(name);
    return button;
}

} // namespace

QFuture<FileConfirmAnswer> showOverwriteDialog(
    OverlayDialogManager &manager, const FileConfirmQuestion &question)
{
    const DialogServices services = manager.services();
    // Shared by the checkbox and the continuation below, since neither can count on the other
    // still being there.
    auto forAll = std::make_shared<bool>(false);
    QFuture<QVariant> shown = manager.show(
        [services, question, forAll](const DialogCloser &close) -> QWidget * {
            auto *dialog = new CustomAlertDialog(overwriteContent(services, question, forAll));
            dialog->setContentMaxWidth(kOverwriteContentWidth);
            dialog->setTitle(overwriteTitle(question.title));
            // These three closures define the result. Skip passes no value at all, which keeps it
            // distinct from the false of Cancel; giving it a value would turn it into one of the
            // other two answers.
            auto cancel = [close] { close(false); };
            auto skip = [close] { close(); };
            auto ok = [close] { close(true); };
            dialog->setActions({
                overwriteButton(services, u"overwriteCancel"_s, u"Cancel"_s, OverwriteGlyph::close,
                    true, cancel),
                overwriteButton(
                    services, u"overwriteSkip"_s, u"Skip"_s, OverwriteGlyph::next, true, skip),
                overwriteButton(
                    services, u"overwriteOk"_s, u"OK"_s, OverwriteGlyph::check, false, ok),
            });
            // Submit and cancel from the dialog itself reuse the buttons' closures, so keyboard
            // and mouse give the same result.
            dialog->setOnSubmit(ok);
            dialog->setOnCancel(cancel);
            return dialog;
        },
        DialogShowOptions::tagged(QString::fromLatin1(kOverwriteDialogTag)));
    // Runs as soon as the dialog's future finishes, so the flag is read after the last toggle. A
    // Skip with the box ticked gives an answer without a decision and with forAll true.
    QFuture<FileConfirmAnswer> answered
        = shown.then(QtFuture::Launch::Sync, [forAll](const QVariant &result) {
              FileConfirmAnswer answer;
              // An invalid variant must not go through toBool(), which would return false and turn
              // a skip into a cancel.
              if (result.isValid())
                  answer.decision = result.toBool();
              answer.forAll = *forAll;
              return answer;
          });
    // The continuation above does not run when the dialog's future is cancelled or fails, so that
    // case is passed on together with a default answer.
    return async::recover(answered, &manager, FileConfirmAnswer(), "overwrite question:");
}
