/*
 * Builds small widgets in the look shared by the session dialogs. Each builder returns a widget
 * without a parent, which the caller must place in a layout or dialog. Texts come in as
 * translation keys, and colours are read from the current theme at the time of the call, so
 * existing widgets are not recoloured later.
 */
#include "SessionDialogParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/fields/DialogTextField.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitleIconPixels = 28;
constexpr int kDescriptionPixels = 16;
constexpr int kDescriptionLines = 3;

} // namespace

QWidget *iconTitle(
    const DialogServices &services, FieldIcon icon, const QString &title, QColor color)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretches here and at the end of the row keep icon and title together in the middle.
    layout->addStretch(1);
    auto *picture = new QLabel;
    picture->setObjectName(u"dialogTitleIcon"_s);
    // A default-constructed QColor is invalid, so leaving the argument out selects the theme's
    // colour.
    const QColor tint = color.isValid() ? color : MyTheme::current().colors.onSurface;
    picture->setPixmap(fieldIcon(icon, tint).pixmap(kTitleIconPixels, kTitleIconPixels));
    layout->addWidget(picture);
    layout->addWidget(dialogTitle(services, title));
    layout->addStretch(1);
    return row;
}

QCheckBox *denseCheckBox(
    const DialogServices &services, const QString &label, bool checked, const QString &objectName)
{
    auto *box = new QCheckBox(services.tr(label));
    box->setObjectName(objectName);
    // Set before the caller can connect to the box, so the starting state triggers no handler.
    box->setChecked(checked);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

QLabel *descriptionText(const DialogServices &services, const QString &key)
{
    auto *label = new QLabel(services.tr(key));
    label->setObjectName(u"dialogDescription"_s);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(kDescriptionPixels);
    label->setFont(font);
    // The limit follows the font set above: a line spacing of 20 px allows 60 px. Text that wraps
    // beyond three lines is cut off.
    label->setMaximumHeight(QFontMetrics(font).lineSpacing() * kDescriptionLines);
    return label;
}

DialogTextField *usernameField(
    const DialogServices &services, const QString &hintKey, const QString &objectName)
{
    DialogTextField::Options user;
    user.hintText = hintKey;
    user.prefixIcon = fieldIcon(FieldIcon::account, MyTheme::current().colors.onSurface);
    auto *field = new DialogTextField(services, u"Username"_s, std::nullopt, user);
    field->setObjectName(objectName);
    return field;
}

// The buttons must already exist, so call it on the result of `setOkCancelActions`. OK uses
// `onPrimary`, the theme's colour for content on a primary background.
void iconizeOkCancel(const OkCancelButtons &buttons)
{
    const ThemeColors &colors = MyTheme::current().colors;
    buttons.cancel->setIcon(fieldIcon(FieldIcon::close, colors.primary));
    buttons.ok->setIcon(fieldIcon(FieldIcon::done, colors.onPrimary));
}
