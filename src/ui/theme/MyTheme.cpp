/*
 * Builds the light and the dark look once each and switches the whole application between them. A
 * look starts as a table of named colours, from which the palette and then the style sheet are
 * made. MyTheme::apply puts one on the application and records which in a property of qApp;
 * current() reads that property back, so no separate variable holds the shown theme. The stored
 * preference takes a separate path: currentThemeMode turns it into light or dark, and a caller
 * still has to pass the matching theme to apply.
 */
#include "MyTheme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include "models/window/AppOptions.h"
#include "platform/ColorScheme.h"
#include "ui/theme/ThemeStyleSheet.h"

using namespace Qt::StringLiterals;

namespace {

// Dynamic property on qApp with three states: absent until a theme was applied, then false for
// light or true for dark. apply and current both depend on telling absent from false.
constexpr char kDarkProperty[] = "velthar.themeDark";
constexpr char kThemeOption[] = "theme";

/// The process's base style: Fusion (it honours the themes' palettes on every platform), with
/// the themes' tooltip delay.
class ThemeStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the Fusion style created here, so nothing else has to delete
    // it.
    ThemeStyle()
        : QProxyStyle(QStyleFactory::create(u"Fusion"_s))
    {
        // The name ensureProcessStyle compares with; change both together.
        setObjectName(u"velthar-theme-style"_s);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        // Only the wake-up delay is answered here, with 1500 ms; all other hints go on to Fusion.
        if (hint == SH_ToolTip_WakeUpDelay)
            return MyTheme::kTooltipWaitMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Does nothing without an application object. QApplication takes ownership of the new style, so
// there is no delete to match.
void ensureProcessStyle()
{
    if (qApp && qApp->style()->objectName() != "velthar-theme-style"_L1)
        QApplication::setStyle(new ThemeStyle);
}

// Values are 0xAARRGGBB, and fromRgba keeps the alpha where fromRgb would make the colour opaque.
// For example 0x61000000 is black at 97/255, about 38%, so disabled text takes on some of whatever
// lies beneath it. Each field of ThemeColors is set here and in darkColors; a new field has to be
// added to both, as a default QColor is invalid.
ThemeColors lightColors()
{
    ThemeColors c;
    c.scaffoldBackground = QColor::fromRgba(0xFFFFFFFF);
    c.dialogBackground = QColor::fromRgba(0xFFFFFFFF);
    c.dialogBorder = QColor::fromRgba(0xFFEFEFF2);
    c.card = QColor::fromRgba(0xFFEFEFF2);
    c.hover = QColor::fromRgba(0xFFE0E0E0);
    c.hint = QColor::fromRgba(0xFFAAAAAA);
    c.text = QColor::fromRgba(0xDD000000);
    c.disabledText = QColor::fromRgba(0x61000000);
    c.textFieldFill = QColor::fromRgba(0xFFEFEFF2);
    c.textFieldBorder = QColor::fromRgba(0x61000000);
    c.textButtonText = QColor::fromRgba(0xFF2196F3);
    c.elevatedBackground = QColor::fromRgba(0xFF0071FF);
    c.elevatedText = QColor::fromRgba(0xFFFFFFFF);
    c.elevatedDisabledBackground = QColor::fromRgba(0x1F000000);
    c.elevatedDisabledText = QColor::fromRgba(0x61000000);
    c.outlinedBackground = QColor::fromRgba(0xFFEFEFF2);
    c.outlinedBorder = QColor::fromRgba(0x1F000000);
    c.outlinedText = QColor::fromRgba(0xDD000000);
    c.outlinedDisabledText = QColor::fromRgba(0x61000000);
    c.menuBarBackground = QColor::fromRgba(0xFFFFFFFF);
    c.popupBackground = QColor::fromRgba(0xFFFFFFFF);
    c.popupBorder = QColor::fromRgba(0xFFECECEC);
    c.tooltipBackground = QColor::fromRgba(0xE6616161);
    c.tooltipText = QColor::fromRgba(0xFFFFFFFF);
    c.titleBarBackground = QColor::fromRgba(0xFFEDF1F5);
    c.labelLarge = QColor::fromRgba(0xAA0071FF);
    c.primary = QColor::fromRgba(0xFF2196F3);
    c.onPrimary = QColor::fromRgba(0xFFFFFFFF);
    c.secondary = QColor::fromRgba(0xFF0071FF);
    c.error = QColor::fromRgba(0xFFB00020);
    c.surface = QColor::fromRgba(0xFFFFFFFF);
    c.onSurface = QColor::fromRgba(0xFF000000);
    c.background = QColor::fromRgba(0xFFEFEFF2);
    c.onBackground = QColor::fromRgba(0xFF000000);
    return c;
}

ThemeColors darkColors()
{
    ThemeColors c;
    c.scaffoldBackground = QColor::fromRgba(0xFF18191E);
    c.dialogBackground = QColor::fromRgba(0xFF18191E);
    c.dialogBorder = QColor::fromRgba(0xFF24252B);
    c.card = QColor::fromRgba(0xFF24252B);
    c.hover = QColor::fromRgba(0xFF2D2E35);
    c.hint = QColor::fromRgba(0x99FFFFFF);
    c.text = QColor::fromRgba(0xFFFFFFFF);
    c.disabledText = QColor::fromRgba(0x61FFFFFF);
    c.textFieldFill = QColor::fromRgba(0xFF24252B);
    c.textFieldBorder = QColor::fromRgba(0x61FFFFFF);
    c.textButtonText = QColor::fromRgba(0xB3FFFFFF);
    c.elevatedBackground = QColor::fromRgba(0xFF0071FF);
    c.elevatedText = QColor::fromRgba(0xFFFFFFFF);
    c.elevatedDisabledBackground = QColor::fromRgba(0x1AFFFFFF);
    c.elevatedDisabledText = QColor::fromRgba(0xB3FFFFFF);
    c.outlinedBackground = QColor::fromRgba(0xFF24252B);
    c.outlinedBorder = QColor::fromRgba(0x1FFFFFFF);
    c.outlinedText = QColor::fromRgba(0xB3FFFFFF);
    c.outlinedDisabledText = QColor::fromRgba(0xB3FFFFFF);
    c.menuBarBackground = QColor::fromRgba(0xFF121212);
    c.popupBackground = QColor::fromRgba(0xFF24252B);
    c.popupBorder = QColor::fromRgba(0x3DFFFFFF);
    c.tooltipBackground = QColor::fromRgba(0xE6FFFFFF);
    c.tooltipText = QColor::fromRgba(0xFF000000);
    // Set apart from the page (0xFF18191E) so the window's edge stays visible.
    c.titleBarBackground = QColor::fromRgba(0xFF24252B);
    c.labelLarge = QColor::fromRgba(0xAA0071FF);
    c.primary = QColor::fromRgba(0xFF2196F3);
    c.onPrimary = QColor::fromRgba(0xFF000000);
    c.secondary = QColor::fromRgba(0xFF0071FF);
    c.error = QColor::fromRgba(0xFFCF6679);
    c.surface = QColor::fromRgba(0xFF121212);
    c.onSurface = QColor::fromRgba(0xFFFFFFFF);
    c.background = QColor::fromRgba(0xFF24252B);
    c.onBackground = QColor::fromRgba(0xFFFFFFFF);
    return c;
}

// setColor without a group writes the active, inactive and disabled groups alike, so one call per
// role is enough until the disabled text colours at the end.
QPalette paletteOf(const ThemeColors &c, bool dark)
{
    QPalette p;
    p.setColor(QPalette::Window, c.scaffoldBackground);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.scaffoldBackground);
    p.setColor(QPalette::AlternateBase, c.card);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.outlinedBackground);
    p.setColor(QPalette::ButtonText, c.outlinedText);
    p.setColor(QPalette::BrightText, c.error);
    p.setColor(QPalette::PlaceholderText, c.hint);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(0xFFFFFFFF));
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.primary);
    p.setColor(QPalette::ToolTipBase, c.tooltipBackground);
    p.setColor(QPalette::ToolTipText, c.tooltipText);
    // In dark, lighter(130) raises the HSV value of the hover colour by 30%: 0x35 (53) becomes
    // about 69, which keeps Light brighter than Midlight.
    p.setColor(QPalette::Light, dark ? c.hover.lighter(130) : QColor::fromRgba(0xFFFFFFFF));
    p.setColor(QPalette::Midlight, dark ? c.hover : c.card);
    p.setColor(QPalette::Mid, dark ? QColor::fromRgba(0xFF404040) : QColor::fromRgba(0xFFCCCCCC));
    p.setColor(QPalette::Dark, dark ? QColor::fromRgba(0xFF101014) : QColor::fromRgba(0xFF9E9E9E));
    p.setColor(QPalette::Shadow, QColor::fromRgba(0xFF000000));
    // Has to come after the calls above, which would otherwise overwrite the disabled group again.
    // In dark, WindowText ends up as 0xFFFFFFFF when enabled and 0x61FFFFFF when disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    return p;
}

// The order matters: the palette is made from the colours, and the style sheet comes last because
// themeStyleSheet is handed the whole theme. The scroll bar's thickness and margin keep their
// defaults from the struct.
Theme makeTheme(bool dark)
{
    Theme theme;
    theme.dark = dark;
    theme.colors = dark ? darkColors() : lightColors();
    theme.extension = dark ? ColorThemeExtension::dark() : ColorThemeExtension::light();
    theme.tabbar = dark ? TabbarTheme::dark() : TabbarTheme::light();
    // The thumb gains contrast with the page as it is used: from the shared 0x9E grey at rest it
    // goes to 0xE0 and 0xF5 in dark, and to 0x61 and 0x21 in light.
    theme.scrollbar.draggedThumb = QColor::fromRgba(dark ? 0xFFF5F5F5 : 0xFF212121);
    theme.scrollbar.hoveredThumb = QColor::fromRgba(dark ? 0xFFE0E0E0 : 0xFF616161);
    theme.scrollbar.thumb = QColor::fromRgba(0xFF9E9E9E);
    theme.dialogMask = QColor::fromRgba(dark ? 0x73000000 : 0x1F000000);
    theme.palette = paletteOf(theme.colors, dark);
    theme.styleSheet = themeStyleSheet(theme);
    return theme;
}

} // namespace

QString toShortString(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return u"light"_s;
    case ThemeMode::dark:
        return u"dark"_s;
    // Leaves the switch for the final return, which also gives a value outside the enumerators a
    // valid text.
    case ThemeMode::system:
        break;
    }
    return u"system"_s;
}

// The comparison is case-sensitive, so "Dark" and an empty text both give system.
ThemeMode themeModeFromText(const QString &text)
{
    if (text == "light"_L1)
        return ThemeMode::light;
    if (text == "dark"_L1)
        return ThemeMode::dark;
    return ThemeMode::system;
}

QColor ScrollbarTheme::thumbColor(bool dragged, bool hovered) const
{
    if (dragged)
        return draggedThumb;
    return hovered ? hoveredThumb : thumb;
}

// Built on the first call and kept until the process ends, so callers may hold the reference. C++
// makes the initialisation of such a static happen once even if threads race for it.
const Theme &MyTheme::lightTheme()
{
    static const Theme theme = makeTheme(false);
    return theme;
}

const Theme &MyTheme::darkTheme()
{
    static const Theme theme = makeTheme(true);
    return theme;
}

void MyTheme::apply(const Theme &theme)
{
    if (!qApp)
        return;
    const QVariant shown = qApp->property(kDarkProperty);
    // Skips the costly restyling of all widgets when the look is already shown. isValid is needed
    // for the first call: an absent property converts to false, so without it applying light at
    // startup would look already done. Only the dark flag is compared, so a Theme with other
    // colours but the same flag is not applied.
    if (shown.isValid() && shown.toBool() == theme.dark)
        return;
    ensureProcessStyle();
    // Set before the palette and the style sheet, since changing those sends change events to open
    // widgets, and a handler that asks current() must already get the new theme.
    qApp->setProperty(kDarkProperty, theme.dark);
    // NB: style sheets stop widgets from inheriting their window's palette, so the palette is
    // given to every widget class instead; the application's own palette stays the system's,
    // which is how the system's light or dark look can still be read.
    QApplication::setPalette(theme.palette, "QWidget");
    qApp->setStyleSheet(theme.styleSheet);
}

// Without an application, or before the first apply, the variant is invalid and the light theme is
// returned.
const Theme &MyTheme::current()
{
    const QVariant dark = qApp ? qApp->property(kDarkProperty) : QVariant();
    return theme(dark.isValid() && dark.toBool());
}

ThemeMode MyTheme::getThemeModePreference(AppOptions &options)
{
    return themeModeFromText(options.localOption(QString::fromLatin1(kThemeOption)));
}

// Never returns system, so comparing the result with dark is enough to pick a theme. The system's
// look is asked for only when the preference leaves it open, and is read afresh on each call.
ThemeMode MyTheme::currentThemeMode(AppOptions &options, const ColorScheme &system)
{
    const ThemeMode preference = getThemeModePreference(options);
    if (preference != ThemeMode::system)
        return preference;
    return system.isDark() ? ThemeMode::dark : ThemeMode::light;
}

QString MyTheme::defaultOptionTheme(AppOptions &options)
{
    return options.isCustomClient() ? u"system"_s : QString();
}
