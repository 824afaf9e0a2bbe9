// Native key events of a session page as its input model takes them: the physical key from the
// X11 key code, the modifiers told left from right, the character, and what is not forwarded.

#include "ui/pages/SessionKeys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace Qt::StringLiterals;
using Logical = KeyEvent::Logical;

namespace {

// Builds Qt key events by hand and checks what sessionKeyEvent() turns them into. A table pairs
// each event with the kind, physical key, logical key and character expected, and one loop
// compares all four. The physical key has to follow the native key code, while the logical key
// names the side of a modifier, which Qt's own key value does not give. The last check covers an
// event that must give no result.
QKeyEvent native(
    QEvent::Type type, int key, quint32 keycode, const QString &text = {}, bool autoRepeat = false)
{
    return QKeyEvent(type, key, Qt::NoModifier, keycode, 0, 0, text, autoRepeat);
}

// Key codes 50 and 62 both arrive as Qt::Key_Shift, so only the native code can tell shiftLeft
// from shiftRight. Code 108 works the other way round: the physical key stays 0x700E6, and the Qt
// key decides between altRight and altGraph.
TEST(SessionKeys, NativeKeysBecomeKeyEventsOfTheirPhysicalKey)
{
    const struct {
        const char *name;
        QKeyEvent event;
        KeyEvent::Kind kind;
        quint32 physical;
        Logical logical;
        // No value means that the key types nothing. An empty event text must end up here as no
        // value, and so must the control character that Escape carries as its text.
        std::optional<QString> character;
    } rows[] = {
        {"letter", native(QEvent::KeyPress, Qt::Key_A, 38, u"a"_s), KeyEvent::Kind::down, 0x70004,
            Logical::other, u"a"_s},
        {"repeat", native(QEvent::KeyPress, Qt::Key_A, 38, u"a"_s, true), KeyEvent::Kind::repeat,
            0x70004, Logical::other, u"a"_s},
        {"release", native(QEvent::KeyRelease, Qt::Key_A, 38, u"a"_s), KeyEvent::Kind::up, 0x70004,
            Logical::other, u"a"_s},
        {"left shift", native(QEvent::KeyPress, Qt::Key_Shift, 50), KeyEvent::Kind::down, 0x700E1,
            Logical::shiftLeft, std::nullopt},
        {"right shift", native(QEvent::KeyPress, Qt::Key_Shift, 62), KeyEvent::Kind::down, 0x700E5,
            Logical::shiftRight, std::nullopt},
        {"right control", native(QEvent::KeyPress, Qt::Key_Control, 105), KeyEvent::Kind::down,
            0x700E4, Logical::controlRight, std::nullopt},
        {"right alt", native(QEvent::KeyPress, Qt::Key_Alt, 108), KeyEvent::Kind::down, 0x700E6,
            Logical::altRight, std::nullopt},
        {"alt graph", native(QEvent::KeyPress, Qt::Key_AltGr, 108), KeyEvent::Kind::down, 0x700E6,
            Logical::altGraph, std::nullopt},
        {"left windows", native(QEvent::KeyPress, Qt::Key_Meta, 133), KeyEvent::Kind::down, 0x700E3,
            Logical::metaLeft, std::nullopt},
        {"escape has no character", native(QEvent::KeyPress, Qt::Key_Escape, 9, u"\x1b"_s),
            KeyEvent::Kind::down, 0x70029, Logical::other, std::nullopt},
        {"no native key code", native(QEvent::KeyPress, Qt::Key_A, 0, u"a"_s), KeyEvent::Kind::down,
            0, Logical::other, u"a"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<KeyEvent> key = sessionKeyEvent(row.event);
        // The checks below dereference the result, so a missing one has to end the test here.
        ASSERT_TRUE(key);
        EXPECT_EQ(key->kind, row.kind);
        EXPECT_EQ(key->physicalKey, row.physical);
        EXPECT_EQ(key->logicalKey, row.logical);
        EXPECT_EQ(key->character, row.character);
    }
    EXPECT_FALSE(sessionKeyEvent(native(QEvent::KeyRelease, Qt::Key_A, 38, u"a"_s, true)))
        << "the release Qt adds to a repeat is not a release at the peer";
}

} // namespace
