/*
 * Filters a button event by the tracking mode, picks its code and writes the report in the chosen
 * encoding. terminalMouseButtonReport does the filtering and hands what remains to
 * encodeTerminalMouseReport, which turns 0-based cells into 1-based coordinates. The two tracking
 * predicates build on each other: a mode that reports drags also reports the wheel.
 */
#include "TerminalMouseReport.h"

using namespace Qt::StringLiterals;

namespace {

// 223 + 32 is 255, the largest value of one byte; 2015 + 32 is 2047, the largest that UTF-8 writes
// in two bytes.
constexpr int kTerminalNormalCoordinateLimit = 223;
constexpr int kTerminalUtf8CoordinateLimit = 2015;

/// A coordinate of the legacy encodings: one character 32 past it, NUL past the limit.
QString legacyTerminalCoordinate(int value, int limit)
{
    if (value > limit)
        return QString(QChar(u'\0'));
    return QString::fromUcs4(std::u32string(1, char32_t(value + 32)).data(), 1);
}

} // namespace

QString encodeTerminalMouseReport(
    TerminalMouseEncoding encoding, int code, TerminalCellPos cell, bool release)
{
    const int column = cell.column + 1;
    const int row = cell.row + 1;
    // Only the modifier bits survive, so the button number is lost: Ctrl with the right button, 16
    // + 2 = 18, is released as 16 + 3 = 19. SGR sends the code unchanged.
    const int releaseCode
        = (code & (kTerminalMouseShift | kTerminalMouseAlt | kTerminalMouseCtrl)) + 3;
    switch (encoding) {
    case TerminalMouseEncoding::sgr:
        return u"\x1b[<%1;%2;%3%4"_s.arg(code).arg(column).arg(row).arg(release ? u"m"_s : u"M"_s);
    case TerminalMouseEncoding::urxvt:
        return u"\x1b[%1;%2;%3M"_s.arg(32 + (release ? releaseCode : code)).arg(column).arg(row);
    case TerminalMouseEncoding::normal:
    case TerminalMouseEncoding::utf8:
        break;
    }
    const int limit = encoding == TerminalMouseEncoding::utf8 ? kTerminalUtf8CoordinateLimit
                                                              : kTerminalNormalCoordinateLimit;
    // The limit given for the code only keeps code + 32 within Unicode. A left press at cell 0, 0
    // gives the characters 32, 33 and 33 after ESC [M.
    return u"\x1b[M"_s + legacyTerminalCoordinate(release ? releaseCode : code, 0x10FFFF - 32)
        + legacyTerminalCoordinate(column, limit) + legacyTerminalCoordinate(row, limit);
}

int terminalModifierCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= kTerminalMouseShift;
    if (modifiers & Qt::AltModifier)
        code |= kTerminalMouseAlt;
    if (modifiers & Qt::ControlModifier)
        code |= kTerminalMouseCtrl;
    return code;
}

bool terminalTrackingReportsDrags(TerminalMouseTracking tracking)
{
    return tracking == TerminalMouseTracking::buttonEvent
        || tracking == TerminalMouseTracking::anyEvent;
}

bool terminalTrackingReportsWheel(TerminalMouseTracking tracking)
{
    return tracking == TerminalMouseTracking::pressAndRelease
        || terminalTrackingReportsDrags(tracking);
}

std::optional<QString> terminalMouseButtonReport(
    const TerminalModes &modes, TerminalMouseButton button, bool pressed, TerminalCellPos cell)
{
    const TerminalMouseTracking tracking = modes.mouseTracking;
    // Handled before the other buttons, because the code choice below would turn a wheel step into
    // the right button's 2.
    if (button == TerminalMouseButton::wheelUp || button == TerminalMouseButton::wheelDown) {
        if (!pressed || !terminalTrackingReportsWheel(tracking))
            return std::nullopt;
        const int code = button == TerminalMouseButton::wheelUp ? kTerminalMouseWheelUp
                                                                : kTerminalMouseWheelDown;
        return encodeTerminalMouseReport(modes.mouseEncoding, code, cell);
    }
    if (tracking == TerminalMouseTracking::none)
        return std::nullopt;
    if (!pressed && tracking == TerminalMouseTracking::pressOnly)
        return std::nullopt;
    const int code = button == TerminalMouseButton::left ? 0
        : button == TerminalMouseButton::middle          ? 1
                                                         : 2;
    return encodeTerminalMouseReport(modes.mouseEncoding, code, cell, !pressed);
}
