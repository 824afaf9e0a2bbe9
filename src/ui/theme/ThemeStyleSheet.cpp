/*
 * Turns a theme into one Qt style sheet: a constant template with named placeholders is filled
 * with the theme's colours and a few pixel sizes. `themeStyleSheet` pairs placeholder names with
 * texts, sending the colours through `cssColor`, and `fill` puts those texts into a copy of the
 * template. The names alone tie the template to the pairs and nothing checks them, so a name must
 * be changed in both places together. No state is kept between calls, and setting the returned
 * text on a widget or the application is left to the caller.
 */
#include "ThemeStyleSheet.h"

#include <QStringList>

#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

/// Fills "{name}" placeholders; a sheet reads better with names than with %1 … %30.
QString fill(QString sheet, const QList<std::pair<QString, QString>> &values)
{
    // Each pass replaces every occurrence of one name, so `{primary}` may stand in many rules. The
    // braces belong to the search text, which keeps `{thumb}` from matching inside
    // `{thumbRadius}`. The values are numbers and rgba() texts without braces, so the order of the
    // pairs does not matter.
    for (const auto &[name, value] : values)
        sheet.replace(u'{' + name + u'}', value);
    // A placeholder without a pair stays in the sheet as written, and a pair without a placeholder
    // changes nothing; neither is reported.
    return sheet;
}

// Braces that open a rule are followed by a space or a line break, so they never look like a
// placeholder. Between rules of equal weight the later one wins: a pressed button is also hovered,
// so `:pressed` has to follow `:hover`. A focused text field gains a pixel of border and loses one
// of padding (1 + 4 = 2 + 3 vertically, 1 + 8 = 2 + 7 horizontally), which keeps its text from
// shifting. The title bar's close button has a fixed hover colour, the same in both themes; its
// extra `#close` selector outweighs the general button hover.
constexpr char16_t kSheet[] = uR"(
QFrame#customAlertDialog {
    background: {dialogBackground}; border: 1px solid {dialogBorder}; border-radius: {dialogRadius}px;
}
QFrame#customAlertDialog QScrollArea, QFrame#customAlertDialog QScrollArea > QWidget > QWidget {
    background: transparent; border: none;
}
QLabel#dialogLink { color: {primary}; }
QFrame#customAlertDialog QCheckBox::indicator, QFrame#customAlertDialog QRadioButton::indicator {
    width: 16px; height: 16px;
}
QFrame#customAlertDialog QCheckBox::indicator:unchecked { image: url(:/velthar/toolbar/check_off.svg); }
QFrame#customAlertDialog QCheckBox::indicator:checked { image: url(:/velthar/toolbar/check_on.svg); }
QFrame#customAlertDialog QRadioButton::indicator:unchecked { image: url(:/velthar/toolbar/radio_off.svg); }
QFrame#customAlertDialog QRadioButton::indicator:checked { image: url(:/velthar/toolbar/radio_on.svg); }
QPushButton[buttonRole="elevated"] {
    background: {elevatedBackground}; color: {elevatedText}; border: none; border-radius: 8px;
    padding: 0px 16px; min-height: 36px;
}
QPushButton[buttonRole="elevated"]:hover { background: {elevatedHover}; }
QPushButton[buttonRole="elevated"]:pressed { background: {elevatedPressed}; }
QPushButton[buttonRole="elevated"]:focus { border: 2px solid {focusRing}; }
QPushButton[buttonRole="elevated"]:disabled {
    background: {elevatedDisabledBackground}; color: {elevatedDisabledText};
}
QPushButton[buttonRole="outlined"] {
    background: {outlinedBackground}; color: {outlinedText}; border: 1px solid {outlinedBorder};
    border-radius: 8px; padding: 0px 16px; min-height: 36px;
}
QPushButton[buttonRole="outlined"]:hover { background: {hover}; }
QPushButton[buttonRole="outlined"]:focus { border: 2px solid {primary}; }
QPushButton[buttonRole="outlined"]:disabled { color: {outlinedDisabledText}; }
QPushButton[buttonRole="text"] {
    background: transparent; color: {textButtonText}; border: none; border-radius: 18px;
    padding: 0px 12px; min-height: 36px;
}
QPushButton[buttonRole="text"]:hover { background: {hover}; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox {
    background: {textFieldFill}; color: {text}; border: 1px solid {textFieldBorder};
    border-radius: 8px; padding: 4px 8px; selection-background-color: {primary};
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus {
    border: 2px solid {primary}; padding: 3px 7px;
}
QLineEdit:disabled { color: {disabledText}; }
QComboBox:enabled { border: 1px solid {comboBoxBorder}; border-radius: 8px; padding: 4px 8px; }
QScrollBar:vertical {
    background: transparent; width: {scrollbarExtent}px; margin: 0px;
}
QScrollBar:horizontal {
    background: transparent; height: {scrollbarExtent}px; margin: 0px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: {thumb}; border-radius: {thumbRadius}px; margin: {scrollbarMargin}px;
}
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover { background: {hoveredThumb}; }
QScrollBar::handle:vertical:pressed, QScrollBar::handle:horizontal:pressed {
    background: {draggedThumb};
}
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QMenuBar { background: {menuBarBackground}; }
QMenu {
    background: {popupBackground}; color: {text}; border: 1px solid {popupBorder};
    border-radius: 8px; padding: 4px;
}
QMenu::item { padding: 6px 24px 6px 12px; border-radius: 4px; }
QMenu::item:selected { background: {hover}; }
QMenu::item:disabled { color: {disabledText}; }
QMenu::separator { height: 1px; background: {divider}; margin: 4px 8px; }
QToolTip {
    background: {tooltipBackground}; color: {tooltipText}; border: none; border-radius: 4px;
    padding: 4px 8px;
}
QLabel#toast {
    background: {toastBackground}; color: {toastText}; border-radius: 20px; padding: 5px 20px;
}
QWidget#titleBar { background: {titleBarBackground}; }
QWidget#titleBar QLabel { color: {text}; }
QWidget#titleBar QToolButton { border: none; background: transparent; }
QWidget#titleBar QToolButton:hover { background: {buttonHoverColor}; }
QWidget#titleBar QToolButton#close:hover { background: #C42B1C; }
)";

} // namespace

QString cssColor(const QColor &color)
{
    // All four parts are integers from 0 to 255, alpha included: the opaque QColor(0x9C, 0xC8,
    // 0xFF) becomes "rgba(156, 200, 255, 255)".
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The text is a snapshot of `theme`: later changes to the theme do not reach it, so the sheet has
// to be built and set again after each switch.
QString themeStyleSheet(const Theme &theme)
{
    const ThemeColors &c = theme.colors;
    const ScrollbarTheme &s = theme.scrollbar;
    const auto color = [](const QColor &value) { return cssColor(value); };
    // Some values are derived here. The hover and pressed shades come from the elevated
    // background, by lighter(112) and darker(115), so they follow it when it changes. The scroll
    // bar's extent is the thumb plus a margin on both sides: thickness 8 and margin 2 give 12, the
    // handle's own margin brings it back to 8, and half the thickness, 4, rounds its ends fully.
    // The focus ring is not a theme colour but is picked by `theme.dark`, light blue on dark and
    // dark blue on light.
    return fill(QString::fromUtf16(kSheet),
        {
            {u"dialogBackground"_s, color(c.dialogBackground)},
            {u"dialogBorder"_s, color(c.dialogBorder)},
            {u"dialogRadius"_s, QString::number(MyTheme::kDialogCornerRadius)},
            {u"primary"_s, color(c.primary)},
            {u"elevatedBackground"_s, color(c.elevatedBackground)},
            {u"elevatedHover"_s, color(c.elevatedBackground.lighter(112))},
            {u"elevatedPressed"_s, color(c.elevatedBackground.darker(115))},
            {u"elevatedText"_s, color(c.elevatedText)},
            {u"elevatedDisabledBackground"_s, color(c.elevatedDisabledBackground)},
            {u"elevatedDisabledText"_s, color(c.elevatedDisabledText)},
            {u"focusRing"_s,
                color(theme.dark ? QColor(0x9C, 0xC8, 0xFF) : QColor(0x00, 0x3E, 0x8C))},
            {u"outlinedBackground"_s, color(c.outlinedBackground)},
            {u"outlinedBorder"_s, color(c.outlinedBorder)},
            {u"outlinedText"_s, color(c.outlinedText)},
            {u"outlinedDisabledText"_s, color(c.outlinedDisabledText)},
            {u"textButtonText"_s, color(c.textButtonText)},
            {u"hover"_s, color(c.hover)},
            {u"text"_s, color(c.text)},
            {u"disabledText"_s, color(c.disabledText)},
            {u"textFieldFill"_s, color(c.textFieldFill)},
            {u"textFieldBorder"_s, color(c.textFieldBorder)},
            {u"comboBoxBorder"_s, color(theme.extension.comboBoxBorder)},
            {u"scrollbarExtent"_s, QString::number(s.thickness + 2 * s.crossAxisMargin)},
            {u"scrollbarMargin"_s, QString::number(s.crossAxisMargin)},
            {u"thumbRadius"_s, QString::number(s.thickness / 2)},
            {u"thumb"_s, color(s.thumbColor(false, false))},
            {u"hoveredThumb"_s, color(s.thumbColor(false, true))},
            {u"draggedThumb"_s, color(s.thumbColor(true, true))},
            {u"menuBarBackground"_s, color(c.menuBarBackground)},
            {u"popupBackground"_s, color(c.popupBackground)},
            {u"popupBorder"_s, color(c.popupBorder)},
            {u"divider"_s, color(theme.extension.divider)},
            {u"tooltipBackground"_s, color(c.tooltipBackground)},
            {u"tooltipText"_s, color(c.tooltipText)},
            {u"toastBackground"_s, color(theme.extension.toastBackground)},
            {u"toastText"_s, color(theme.extension.toastText)},
            {u"titleBarBackground"_s, color(c.titleBarBackground)},
            {u"buttonHoverColor"_s, color(theme.tabbar.buttonHoverColor)},
        });
}
