/*
 * Asks for confirmation and turns the dialog's answer into a future bool. The widgets are made
 * inside the builder that is passed to the dialog manager. OK stores the tick box and closes with
 * true, while Cancel closes without a value. The last step converts the manager's QVariant, and
 * one without a value reads as false.
 */
#include "CloseConfirmDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "common/Async.h"
#include "models/window/AppOptions.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 28;
constexpr int kIconGap = 10;
constexpr QRgb kRedAccent = 0xFFFF5252;

/// A warning sign: an exclamation mark in a triangle.
class WarningIcon : public QWidget
{
public:
    explicit WarningIcon(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"warningIcon"_s);
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shapes are laid out on a grid of 24 units: at 28 pixels a unit is about 1.17, so the tip
        // at (12, 2) lands near (14, 2.3).
        const double u = width() / 24.0;
        QPainterPath triangle;
        triangle.moveTo(12 * u, 2 * u);
        triangle.lineTo(23 * u, 21 * u);
        triangle.lineTo(1 * u, 21 * u);
        triangle.closeSubpath();
        painter.fillPath(triangle, QColor::fromRgba(kRedAccent));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The bar covers 8 to 15 units and the dot 16.5 to 18.5, both above the triangle's base at
        // 21.
        painter.drawRect(QRectF(11 * u, 8 * u, 2 * u, 7 * u));
        painter.drawRect(QRectF(11 * u, 16.5 * u, 2 * u, 2 * u));
    }
};

} // namespace

QFuture<bool> closeConfirmDialog(OverlayDialogManager &dialogs, AppOptions &options)
{
    const DialogServices &services = dialogs.services();
    // The submit handler keeps this plain pointer, so the options must outlive the dialog.
    AppOptions *store = &options;
    QFuture<QVariant> shown = dialogs.show([services, store](const DialogCloser &close) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto *question = new QLabel(services.tr(u"Disconnect all devices?"_s), content);
        question->setObjectName(u"question"_s);
        question->setWordWrap(true);
        column->addWidget(question);
        auto *keepAsking
            = new QCheckBox(services.tr(u"Confirm before closing multiple tabs"_s), content);
        keepAsking->setObjectName(u"confirmClosingTabs"_s);
        // The box starts ticked whatever the stored option says; the option is not read here.
        keepAsking->setChecked(true);
        column->addWidget(keepAsking);

        auto *title = new QWidget;
        auto *row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kIconGap);
        row->addWidget(new WarningIcon(title));
        auto *text = new QLabel(services.tr(u"Warning"_s), title);
        text->setObjectName(u"dialogTitle"_s);
        row->addWidget(text, 1);

        // The box is read and stored before closing, because closing ends the dialog that holds
        // it.
        auto submit = [close, store, keepAsking] {
            const QString key = QString::fromLatin1(kConfirmClosingTabsOption);
            store->setLocalOption(key, store->bool2option(key, keepAsking->isChecked()));
            close(true);
        };
        // Nothing is stored here, so unticking the box and then cancelling leaves the option as it
        // was.
        auto cancel = [close] { close(); };
        auto *dialog = new CustomAlertDialog(content);
        dialog->setTitle(title);
        setOkCancelActions(*dialog, services, u"closeConfirm"_s, submit, cancel);
        return dialog;
    });
    // The conversion needs no thread of its own, so it runs synchronously when the answer arrives.
    // The false passed to recover is the answer when the dialog fails.
    return async::recover(
        shown.then(QtFuture::Launch::Sync, [](const QVariant &answer) { return answer.toBool(); }),
        &dialogs, false, "close confirmation:");
}
