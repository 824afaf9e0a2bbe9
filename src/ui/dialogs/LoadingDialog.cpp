/*
 * Builds the body of a waiting dialog as one centred column and wraps it in a CustomAlertDialog
 * whose cancel handler is the same callback as its button's.
 */
#include "LoadingDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/BusyIndicator.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kContentMaxWidth = 240;
constexpr int kTextPixelSize = 15;
} // namespace

CustomAlertDialog *loadingDialog(
    const DialogServices &services, const QString &text, std::function<void()> cancel)
{
    auto *content = new QWidget;
    content->setObjectName(u"loadingContent"_s);
    // The cap sits on the content alone, so longer text wraps within 240 px while the dialog
    // itself keeps its default limit, set below.
    content->setMaximumWidth(kContentMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(30);
    column->addWidget(new BusyIndicator, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *label = new QLabel(services.tr(text));
    label->setObjectName(u"loadingText"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(kTextPixelSize);
    label->setFont(font);
    column->addWidget(label);
    column->addSpacing(20);
    // The button is given the callback as an lvalue here, before the std::move further down
    // empties it; swapping the two steps would leave the button without an action.
    QPushButton *cancelButton = dialogButton(services, u"Cancel"_s, cancel);
    cancelButton->setObjectName(u"loadingCancel"_s);
    column->addWidget(cancelButton, 0, Qt::AlignHCenter);

    auto *dialog = new CustomAlertDialog(content);
    dialog->setContentMaxWidth(CustomAlertDialog::kDefaultContentMaxWidth);
    dialog->setOnCancel(std::move(cancel));
    return dialog;
}
