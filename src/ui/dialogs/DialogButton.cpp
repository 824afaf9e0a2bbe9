#include "DialogButton.h"

#include <QPushButton>

#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;

namespace {
constexpr char kActionProperty[] = "velthar.dialogButtonAction";
}

QPushButton *dialogButton(const DialogServices &services, const QString &text,
    std::function<void()> onPressed, const DialogButtonOptions &options, QWidget *parent)
{
    auto *button = new QPushButton(services.tr(text), parent);
    button->setProperty("buttonRole", options.isOutline ? u"outlined"_s : u"elevated"_s);
    if (!options.icon.isNull())
        button->setIcon(options.icon);
    if (!options.isOutline && !options.buttonStyle.isEmpty())
        button->setStyleSheet(options.buttonStyle);
    if (options.style)
        button->setFont(*options.style);
    // Clicking leaves the focus where it was, so Enter keeps submitting the dialog; Tab reaches
    // the button, and Enter then presses it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    setDialogButtonAction(button, std::move(onPressed));
    return button;
}

void setDialogButtonAction(QPushButton *button, std::function<void()> onPressed)
{
    // One connection per button, replaced when the action changes.
    if (auto *previous = button->property(kActionProperty).value<QObject *>())
        delete previous;
    button->setEnabled(bool(onPressed));
    if (!onPressed)
        return;
    auto *action = new QObject(button);
    button->setProperty(kActionProperty, QVariant::fromValue(action));
    QObject::connect(
        button, &QPushButton::clicked, action, [onPressed = std::move(onPressed)] { onPressed(); });
}
