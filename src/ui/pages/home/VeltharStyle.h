/// The branded home view's look: its colours, its text styles (the "Manrope" family, falling
/// back to what the machine has), and its fixed light palette, which it keeps in either theme.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

namespace ve {

inline constexpr QRgb kPage = 0xFFEDF1F5;
inline constexpr QRgb kInk = 0xFF14171C;
inline constexpr QRgb kMuted = 0xFF5C6770;
inline constexpr QRgb kSoft = 0xFF8B949E;
inline constexpr QRgb kAccent = 0xFFDC2626;
inline constexpr QRgb kSuccess = 0xFF0E7A45;
inline constexpr QRgb kLine = 0xFFE3E8EE;
inline constexpr QRgb kFill = 0xFFF6F8FA;
inline constexpr QRgb kHint = 0xFFC5CCD3;
inline constexpr QRgb kPreview = 0xFF121418;
inline constexpr QRgb kPreviewText = 0xFF9AA3AD;
inline constexpr QRgb kCardShadow = 0x1414171C;

/// A text style: weight (100-900), size in logical pixels, letter spacing (tracking) in pixels.
/// Sizes with a fraction (13.5) are kept through the point size.
struct TextStyle {
    int weight = 400;
    QRgb color = kInk;
    double size = 14;
    double tracking = 0;
    /// Line height as a multiple of the size, for wrapped texts.
    double height = 1.25;
    /// Figures of equal width, where the font offers them.
    bool tabular = false;

    QFont font() const;
};

/// Applies the style's font and colour to a label.
void apply(QLabel *label, const TextStyle &style);
/// A label of that style; wrapped texts get the style's line height.
QLabel *label(const QString &text, const TextStyle &style, QWidget *parent, bool wrap = false);
/// Sets a wrapped label's text ("\n" breaks the line) with the style's line height.
void setWrappedText(QLabel *label, const QString &text, const TextStyle &style);
/// The label texts of cards and fields: upper case by rules that do not depend on the locale.
QString upperLabel(const QString &text);

/// The view's own palette: light, whatever the window's theme.
QPalette palette();

namespace style {
inline const TextStyle brand {700, kInk, 18, -0.4};
inline const TextStyle status {600, kInk, 13};
inline const TextStyle eyebrow {700, kAccent, 12, 1.4};
inline const TextStyle title {700, kInk, 32, -0.8, 1.05};
inline const TextStyle subtitle {500, kMuted, 15, 0, 1.45};
inline const TextStyle tabSelected {700, kInk, 13.5};
inline const TextStyle tabIdle {700, kMuted, 13.5};
inline const TextStyle cardLabel {700, kMuted, 12, 1.2};
inline const TextStyle idValue {700, kInk, 36, -0.8, 1.25, true};
inline const TextStyle passwordValue {700, kInk, 30, 0.4};
inline const TextStyle textButton {700, kInk, 13};
/// What keeps this machine's settings from working, in the accent colour.
inline const TextStyle mainError {600, kAccent, 13, 0, 1.35};
inline const TextStyle waitingHeading {700, kInk, 14};
inline const TextStyle waitingText {500, kMuted, 13, 0, 1.35};
inline const TextStyle idField {700, kInk, 22, 0.6, 1.25, true};
inline const TextStyle passwordField {600, kInk, 18, 0.4};
inline const TextStyle fieldHint {600, kHint, 18, 0.4};
inline const TextStyle connectButton {700, 0xFFFFFFFF, 15};
inline const TextStyle note {500, kSoft, 12.5};
inline const TextStyle previewText {600, kPreviewText, 15, 0, 1.4};
} // namespace style

/// "#rrggbb" or "rgba(...)" for style sheets.
QString css(QRgb color);

} // namespace ve
