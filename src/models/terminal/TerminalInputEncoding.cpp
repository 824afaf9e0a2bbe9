/*
 * Turns typed or pasted text into the string sent to the remote terminal.
 * prepareTerminalInputPayload picks the path: a paste is at most wrapped, while typed text must
 * pass shouldApplyTerminalInputModifiers before Control and then Alt are applied to it. The only
 * data kept between calls are the two constant paste markers, built on first use.
 */
#include "TerminalInputEncoding.h"

#include <QList>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kEscape = 0x1b;

const QString &pasteStart()
{
    static const QString marker = QChar(kEscape) + "[200~"_L1;
    return marker;
}

const QString &pasteEnd()
{
    static const QString marker = QChar(kEscape) + "[201~"_L1;
    return marker;
}

bool isOneGrapheme(const QString &text)
{
    if (text.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The first boundary after the start lies at the end only for a single grapheme; for "ab" it
    // is 1 while the size is 2.
    return graphemes.toNextBoundary() == text.size();
}

/// Control with a character: its C0 code, or the text unchanged when it has none.
QString applyTerminalCtrlModifier(const QString &text)
{
    if (!isOneGrapheme(text))
        return text;
    // One grapheme can hold several code points, such as a letter with a combining accent; it then
    // has no control code.
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 1)
        return text;
    const uint c = codePoints.front();
    int code = -1;
    // Both cases of a letter give the same code: 'c' is 99 - 96 = 3 and 'C' is 67 - 64 = 3.
    if (c >= 'a' && c <= 'z')
        code = int(c) - 96;
    else if (c >= 'A' && c <= 'Z')
        code = int(c) - 64;
    else if (c == ' ')
        code = 0;
    else if (c == '/' || c == '_')
        code = 31;
    else if (c == '[')
        code = 27;
    else if (c == '\\')
        code = 28;
    else if (c == ']')
        code = 29;
    else if (c == '^')
        code = 30;
    return code < 0 ? text : QString(QChar(char16_t(code)));
}

/// Removes every paste marker, also one that only forms once an inner one is gone
/// ("ESC[20ESC[201~1~").
QString withoutPasteMarkers(QString text)
{
    qsizetype before = -1;
    // Every pass that leads to another has shortened the text, so the loop ends.
    while (before != text.size()) {
        before = text.size();
        text.remove(pasteEnd());
        text.remove(pasteStart());
    }
    return text;
}

} // namespace

QString prepareTerminalInputPayload(
    const QString &text, bool alt, bool bracketedPaste, bool ctrl, TerminalInputSource source)
{
    if (source == TerminalInputSource::paste)
        return terminalPastePayload(text, bracketedPaste);
    if ((ctrl || alt) && shouldApplyTerminalInputModifiers(text))
        return applyTerminalInputModifiers(text, alt, ctrl);
    return text;
}

QString applyTerminalInputModifiers(const QString &text, bool alt, bool ctrl)
{
    // Control goes first because it needs a single character; an ESC already in front would make
    // two. Ctrl+Alt+C thus gives ESC followed by code 3.
    QString result = ctrl ? applyTerminalCtrlModifier(text) : text;
    if (alt)
        result.prepend(QChar(kEscape));
    return result;
}

bool shouldApplyTerminalInputModifiers(const QString &text)
{
    if (!isOneGrapheme(text))
        return false;
    const char16_t first = text.front().unicode();
    // Enter (13) and Backspace (127) are therefore sent without modifiers.
    return first > 31 && first != 127;
}

QString terminalPastePayload(const QString &text, bool bracketedPaste)
{
    if (!bracketedPaste)
        return text;
    return pasteStart() + withoutPasteMarkers(text) + pasteEnd();
}
