// Peer IDs grouped for reading, handled without blanks, and checked as typed; the list search's
// typed text.

#include "common/IdFormat.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeClock.h"
#include "common/Clock.h"
#include "common/TimeoutStringBuffer.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Pins down, table by table, how peer IDs are shown and read back and how typed keys become a list
// search. formatID groups an ID for reading, and IdTextController shows that form while it holds
// the ID without blanks. trimID only removes blanks, whereas typedPeerId is strict and gives an
// empty optional for text that is no ID. The search cases feed keys to a TimeoutStringBuffer that
// takes its time from a FakeClock, so pauses are exact to the millisecond and nothing sleeps.
TEST(IdFormat, GroupsDigitsInThreesFromTheRightAndKeepsWhatIsNoNumber)
{
    // Groups are counted from the right and the first one takes what is left over: 1234567 becomes
    // 1, 234 and 567. Because a sign counts as a character, +123 has four and the sign ends up
    // alone, while -1234 starts with -1. The value 9223372036854775808 is one above the signed
    // 64-bit maximum, so it is no number here and comes back ungrouped.
    const std::pair<QString, QString> cases[] = {
        {u"1"_s, u"1"_s},
        {u"12"_s, u"12"_s},
        {u"123"_s, u"123"_s},
        {u"1234"_s, u"1 234"_s},
        {u"12345"_s, u"12 345"_s},
        {u"123456"_s, u"123 456"_s},
        {u"1234567"_s, u"1 234 567"_s},
        {u"123456789"_s, u"123 456 789"_s},
        {u"1234567890"_s, u"1 234 567 890"_s},
        {u"12345678901"_s, u"12 345 678 901"_s},
        {u"123456789012"_s, u"123 456 789 012"_s},
        // Blanks anywhere are dropped before grouping.
        {u" 1 2\t3 4 "_s, u"1 234"_s},
        {u"123 456 789"_s, u"123 456 789"_s},
        // The relay marker is kept, without a space.
        {u"12 3456 7/r"_s, u"1 234 567/r"_s},
        {u"1234567\\r"_s, u"1 234 567\\r"_s},
        {u"123/r"_s, u"123/r"_s},
        // A sign is a character of the first group.
        {u"-1234"_s, u"-1 234"_s},
        {u"+123"_s, u"+ 123"_s},
        // Hexadecimal literals count as numbers and are grouped like any text.
        {u"0x1234"_s, u"0x1 234"_s},
        // The 64-bit limits.
        {u"9223372036854775807"_s, u"9 223 372 036 854 775 807"_s},
        {u"-9223372036854775808"_s, u"-9 223 372 036 854 775 808"_s},
        {u"9223372036854775808"_s, u"9223372036854775808"_s},
        {u"1234567890 1234567890"_s, u"1234567890 1234567890"_s},
        // Not a number: returned as given, blanks included.
        {u"abc 12"_s, u"abc 12"_s},
        {u"12a45"_s, u"12a45"_s},
        {u"/r"_s, u"/r"_s},
        {u"0x"_s, u"0x"_s},
        {u"-"_s, u"-"_s},
        {QString(), QString()},
    };
    for (const auto &[id, formatted] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(formatID(id), formatted);
    }
}

TEST(IdFormat, TrimsEveryBlankAndTheControllerShowsTheIdGrouped)
{
    EXPECT_EQ(trimID(u"1 234 567"_s), u"1234567"_s);
    // Tab, newline and the no-break space U+00A0 all count as blanks, so dropping the plain space
    // alone would not be enough.
    EXPECT_EQ(trimID(u"\t12\n3\u00a04"_s), u"1234"_s);

    IdTextController controller;
    // The spy has to be attached before the first setId, or the one expected change would be
    // missed.
    QSignalSpy changed(&controller, &IdTextController::textChanged);
    controller.setId(u"1234567"_s);
    EXPECT_EQ(controller.text(), u"1 234 567"_s);
    EXPECT_EQ(controller.id(), u"1234567"_s);
    // The grouped spelling is trimmed to the ID already held, so no second signal may follow.
    controller.setId(u"1 234 567"_s);
    EXPECT_EQ(changed.count(), 1) << "the same text again is no change";
}

TEST(IdFormat, ATypedIdIsItsDigitsAndRelayMarkerOrRefused)
{
    // Blanks are dropped and either slash form of the marker is kept as typed. Stripping 123a456
    // to its digits would give 123456, which names a different peer, hence the refusal. The marker
    // alone is refused because it has no digits.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"123 456 789"_s, u"123456789"_s},
        {u" 123456 "_s, u"123456"_s},
        {u"123 456/r"_s, u"123456/r"_s},
        {u"123456\\r"_s, u"123456\\r"_s},
        // Anything else is refused instead of being stripped to its digits.
        {u"123a456"_s, std::nullopt},
        {u"-123456"_s, std::nullopt},
        {u"123-456"_s, std::nullopt},
        {u"123456/x"_s, std::nullopt},
        {u"/r"_s, std::nullopt},
        {u"\uff11\uff12\uff13\uff14\uff15\uff16"_s, std::nullopt}, // full-width digits
        {QString(), std::nullopt},
    };
    for (const auto &[text, id] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(typedPeerId(text), id);
    }
    // Counts 1, 2, 3 and 4, and passes over the letter, the blank and the marker.
    EXPECT_EQ(digitCount(u"12a3 4/r"_s), 4);
}

TEST(ListSearch, TypedKeysBuildOneTextUntilAPause)
{
    struct Step {
        // Time since the key before, not since the start of the case.
        std::chrono::milliseconds after;
        QString key;
        ListSearchAction action;
        QString text;
    };
    // A repeated key means "next" only while the text is that single key: after "ab", another b
    // extends it to "abb" and searches. The pause is judged first, so a second b after 1501 ms is
    // a new search and not a "next".
    const std::pair<const char *, std::vector<Step>> cases[] = {
        {"the same key again asks for the next match",
            {{0ms, u"a"_s, ListSearchAction::search, u"a"_s},
                {200ms, u"a"_s, ListSearchAction::next, u"a"_s},
                {200ms, u"a"_s, ListSearchAction::next, u"a"_s}}},
        {"another key extends the text",
            {{0ms, u"a"_s, ListSearchAction::search, u"a"_s},
                {200ms, u"b"_s, ListSearchAction::search, u"ab"_s},
                {200ms, u"b"_s, ListSearchAction::search, u"abb"_s}}},
        {"a pause over 1.5 s starts a new text",
            {{0ms, u"a"_s, ListSearchAction::search, u"a"_s},
                {1501ms, u"b"_s, ListSearchAction::search, u"b"_s},
                {1501ms, u"b"_s, ListSearchAction::search, u"b"_s}}},
        {"exactly 1.5 s is no pause",
            {{0ms, u"a"_s, ListSearchAction::search, u"a"_s},
                {1500ms, u"b"_s, ListSearchAction::search, u"ab"_s}}},
        {"capitals search in lower case",
            {{0ms, u"A"_s, ListSearchAction::search, u"a"_s},
                {10ms, u"a"_s, ListSearchAction::next, u"a"_s}}},
    };
    for (const auto &[what, steps] : cases) {
        SCOPED_TRACE(what);
        FakeClock clock;
        clock.advance(10s); // well past the buffer's start
        // A fresh buffer for each case, so no text is carried over from the one before.
        TimeoutStringBuffer buffer(clock);
        for (const Step &step : steps) {
            clock.advance(step.after);
            EXPECT_EQ(buffer.input(step.key), step.action);
            EXPECT_EQ(buffer.text(), step.text);
        }
    }
}

TEST(ListSearch, ControlCharactersTakeNoPart)
{
    // 127 is the delete character and 159 the last control character before U+00A0, which is
    // accepted below. The zero makes a string of one null character, which is not the same input
    // as the empty string checked next.
    for (const char16_t c : {u'\t', u'\x1b', u'\r', char16_t(127), char16_t(159), char16_t(0)})
        EXPECT_FALSE(isListSearchCharacter(QString(QChar(c)))) << int(c);
    EXPECT_FALSE(isListSearchCharacter(QString()));
    for (const QString &text : {u"a"_s, u" "_s, u"\u00a0"_s, u"\u00e9"_s})
        EXPECT_TRUE(isListSearchCharacter(text)) << text.toStdString();
}
