// Session settings read back as written and kept per peer: view and input settings, toggles,
// session, peer and UI options; bad values refused; the OS password never written to a file.

#include <functional>

#include <QDirIterator>
#include <QTemporaryDir>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;

namespace {

// Makes a missing value visible as "(none)", so that a setting nobody wrote can be told from one
// that holds an empty text.
QString text(const std::optional<QString> &value)
{
    return value ? *value : u"(none)"_s;
}

// The same for numbers: 42 becomes "42", a missing value "(none)".
QString number(const std::optional<qint32> &value)
{
    return value ? QString::number(*value) : u"(none)"_s;
}

/// Whether any file below the folder holds the text.
bool anyFileHolds(const QString &folder, const QByteArray &text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened counts as not holding the text.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// One setting of the table: how to write it, how to read it, and what it must read as. Each getter
// turns its result into text, so numbers, lists and optional values can all be compared by the
// same loop.
struct SettingRow {
    const char *name;
    // Returns the future unawaited; the test waits for it and checks how it ended.
    std::function<QFuture<void>(QuorvaneImpl &, const QUuid &)> set;
    std::function<QString(QuorvaneImpl &, const QUuid &)> get;
    QString expected;
    /// What the setting reads as before the peer ever set it: "(none)" or empty unless given.
    QString unset = {};
};

using testcore::resultOf;

// Built on the first call and shared afterwards. A new setting needs just a row here to be checked
// for its unset value, its round trip, a later session and another peer. Its expected value must
// differ from the unset one, or the check against the other peer fails.
const std::vector<SettingRow> &settingRows()
{
    static const std::vector<SettingRow> rows = {
        {"keyboard mode",
            [](auto &c, auto &id) { return c.sessionSetKeyboardMode(id, u"translate"_s); },
            [](auto &c, auto &id) { return text(resultOf(c.sessionGetKeyboardMode(id))); },
            u"translate"_s},
        {"view style", [](auto &c, auto &id) { return c.sessionSetViewStyle(id, u"adaptive"_s); },
            [](auto &c, auto &id) { return text(resultOf(c.sessionGetViewStyle(id))); },
            u"adaptive"_s, u"original"_s},
        {"scroll style",
            [](auto &c, auto &id) { return c.sessionSetScrollStyle(id, u"scrolledge"_s); },
            [](auto &c, auto &id) { return text(resultOf(c.sessionGetScrollStyle(id))); },
            u"scrolledge"_s, u"scrollauto"_s},
        {"edge-scroll thickness",
            [](auto &c, auto &id) { return c.sessionSetEdgeScrollEdgeThickness(id, 42); },
            [](auto &c, auto &id) {
                return number(resultOf(c.sessionGetEdgeScrollEdgeThickness(id)));
            },
            u"42"_s},
        {"image quality",
            [](auto &c, auto &id) { return c.sessionSetImageQuality(id, u"custom"_s); },
            [](auto &c, auto &id) { return text(resultOf(c.sessionGetImageQuality(id))); },
            u"custom"_s},
        {"custom image quality",
            [](auto &c, auto &id) { return c.sessionSetCustomImageQuality(id, 77); },
            [](auto &c, auto &id) {
                // Joins the list's size and first entry, so "1:77" stands for exactly one entry,
                // 77. An empty list would read "0:0" and not be mistaken for a missing one.
                const auto list = resultOf(c.sessionGetCustomImageQuality(id));
                return list
                    ? QString::number(list->size()) + u":"_s + QString::number(list->value(0))
                    : u"(none)"_s;
            },
            u"1:77"_s},
        {"custom fps", [](auto &c, auto &id) { return c.sessionSetCustomFps(id, 60); },
            [](auto &c, auto &id) {
                // The number 60 is written through its own setter but read back as the session
                // option "custom-fps", which holds it as text.
                return text(resultOf(c.sessionGetOption(id, u"custom-fps"_s)));
            },
            u"60"_s},
        {"trackpad speed", [](auto &c, auto &id) { return c.sessionSetTrackpadSpeed(id, 250); },
            [](auto &c, auto &id) { return number(resultOf(c.sessionGetTrackpadSpeed(id))); },
            u"250"_s},
        {"reverse wheel",
            [](auto &c, auto &id) { return c.sessionSetReverseMouseWheel(id, u"Y"_s); },
            [](auto &c, auto &id) { return text(c.sessionGetReverseMouseWheelSync(id)); }, u"Y"_s},
        {"displays as individual windows",
            [](auto &c, auto &id) { return c.sessionSetDisplaysAsIndividualWindows(id, u"Y"_s); },
            [](auto &c, auto &id) { return text(c.sessionGetDisplaysAsIndividualWindows(id)); },
            u"Y"_s},
        {"use all my displays",
            [](auto &c, auto &id) {
                return c.sessionSetUseAllMyDisplaysForTheRemoteSession(id, u"N"_s);
            },
            [](auto &c, auto &id) {
                // This getter answers directly, without a future, so there is no resultOf here.
                return text(c.sessionGetUseAllMyDisplaysForTheRemoteSession(id));
            },
            u"N"_s},
        {"peer option",
            [](auto &c, auto &id) { return c.sessionPeerOption(id, u"remote_dir"_s, u"/docs"_s); },
            [](auto &c, auto &id) { return resultOf(c.sessionGetPeerOption(id, u"remote_dir"_s)); },
            u"/docs"_s},
        {"session option",
            [](auto &c, auto &id) {
                // Written with the same call as the peer option above but read through
                // sessionGetOption, so the two ways of reading share one store.
                return c.sessionPeerOption(id, u"codec-preference"_s, u"vp9"_s);
            },
            [](auto &c, auto &id) {
                return text(resultOf(c.sessionGetOption(id, u"codec-preference"_s)));
            },
            u"vp9"_s},
        {"UI option",
            [](auto &c, auto &id) {
                return c.sessionSetUiOption(id, u"custom_scale_percent"_s, u"150"_s);
            },
            [](auto &c, auto &id) {
                return text(resultOf(c.sessionGetUiOption(id, u"custom_scale_percent"_s)));
            },
            u"150"_s},
    };
    return rows;
}

} // namespace

class SessionSettings : public CoreTest
{
};

// The rows run one after another on the same session, so each unset check also shows that no
// earlier row changed a later setting.
TEST_F(SessionSettings, EachSettingReadsBackAsWrittenAndStaysWithThePeer)
{
    DemoSession first(core(), u"peer-a"_s);
    ASSERT_EQ(first.add(), QString());
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.name);
        const QString before = row.get(core(), first.id());
        // Without a stated default a setting may read as missing or as empty, because some getters
        // return an optional and others, such as the peer option's, a plain text.
        if (row.unset.isEmpty())
            EXPECT_TRUE(before == u"(none)"_s || before.isEmpty()) << before.toStdString();
        else
            EXPECT_EQ(before, row.unset);
        // An empty failure text means the write was carried out, so the read that follows must see
        // the new value.
        EXPECT_EQ(failureOf(row.set(core(), first.id())), QString());
        EXPECT_EQ(row.get(core(), first.id()), row.expected);
    }
    // A later session to the same peer finds them; one to another peer does not.
    DemoSession again(core(), u"peer-a"_s);
    ASSERT_EQ(again.add(), QString());
    DemoSession stranger(core(), u"peer-b"_s);
    // The other peer is added after all the writes, so a value kept for every peer instead of for
    // one would show up here.
    ASSERT_EQ(stranger.add(), QString());
    for (const SettingRow &row : settingRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.get(core(), again.id()), row.expected);
        EXPECT_NE(row.get(core(), stranger.id()), row.expected);
    }
}

TEST_F(SessionSettings, ValuesOutsideAChoiceAreRefused)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    const QUuid id = session.id();
    // Each setter gets a value outside its fixed choices, among them an empty scroll style and
    // "yes" where "Y" is the accepted spelling.
    const QFuture<void> refused[] = {
        sessionOps().sessionSetKeyboardMode(id, u"qwerty"_s),
        sessionOps().sessionSetViewStyle(id, u"sideways"_s),
        sessionOps().sessionSetScrollStyle(id, u""_s),
        sessionOps().sessionSetImageQuality(id, u"great"_s),
        sessionOps().sessionSetReverseMouseWheel(id, u"maybe"_s),
        sessionOps().sessionSetDisplaysAsIndividualWindows(id, u"yes"_s),
    };
    for (const auto &future : refused)
        EXPECT_TRUE(failureOf(future).contains(u"INVALID_ARGUMENT"_s));
    // A refused write must leave nothing behind: the mode is still missing, not "qwerty" and not a
    // default.
    EXPECT_FALSE(testcore::resultOf(sessionOps().sessionGetKeyboardMode(id)).has_value());

    // The modes the setter takes and the ones reported as supported have to agree; "qwerty" fails
    // in both.
    for (const char *mode : {"map", "translate", "legacy"})
        EXPECT_TRUE(sessionOps().sessionIsKeyboardModeSupported(id, QString::fromUtf8(mode)))
            << mode;
    EXPECT_FALSE(sessionOps().sessionIsKeyboardModeSupported(id, u"qwerty"_s));
}

// Toggles are sent as a flip without a value, so each result depends on the state before it.
TEST_F(SessionSettings, TogglesFlipAndBothReadersAgree)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    // The session has to run for the second half, where the peer's events are waited for.
    session.start();
    const QUuid id = session.id();
    // Before the first flip the two readers differ: one reports that there is no value, the other
    // has only true or false to give and says false.
    EXPECT_FALSE(
        testcore::resultOf(sessionOps().sessionGetToggleOption(id, u"view-only"_s)).has_value());
    EXPECT_FALSE(sessionOps().sessionGetToggleOptionSync(id, u"view-only"_s));
    // Starting from unset, three flips must give true, false, true. The third shows that a toggle
    // once switched off can be switched on again.
    for (const bool expected : {true, false, true}) {
        testcore::waitFor(sessionOps().sessionToggleOption(id, u"view-only"_s));
        EXPECT_EQ(
            testcore::resultOf(sessionOps().sessionGetToggleOption(id, u"view-only"_s)), expected);
        EXPECT_EQ(sessionOps().sessionGetToggleOptionSync(id, u"view-only"_s), expected);
    }

    // Blocked input and privacy mode are the running session's, and the peer reports them.
    testcore::waitFor(sessionOps().sessionToggleOption(id, u"block-input"_s));
    EXPECT_EQ(session.waitForEvent("update_block_input_state")["input_state"], "on");
    EXPECT_TRUE(sessionOps().sessionGetToggleOptionSync(id, u"block-input"_s));
    // Switching off has its own name, but the state is still read under "block-input".
    testcore::waitFor(sessionOps().sessionToggleOption(id, u"unblock-input"_s));
    // Asks for the second event, as the first is the "on" from above and would be matched again.
    EXPECT_EQ(session.waitForEvent("update_block_input_state", 2)["input_state"], "off");
    EXPECT_FALSE(sessionOps().sessionGetToggleOptionSync(id, u"block-input"_s));

    // Unlike the toggles above, this call states the wanted value, and it names the
    // implementation, which is kept as a session option of its own.
    testcore::waitFor(sessionOps().sessionTogglePrivacyMode(id, u"privacy_mode_impl_mag"_s, true));
    EXPECT_TRUE(session.waitForEvent("update_privacy_mode").is_object());
    EXPECT_TRUE(sessionOps().sessionGetToggleOptionSync(id, u"privacy-mode"_s));
    EXPECT_EQ(testcore::resultOf(sessionOps().sessionGetOption(id, u"privacy-mode-impl-key"_s)),
        u"privacy_mode_impl_mag"_s);
}

// The password must be usable while the program runs and still not reach the data folder, either
// as a stored option or through being typed into the session.
TEST_F(SessionSettings, TheOsPasswordIsNeverWrittenDown)
{
    QTemporaryDir dataDir;
    // Set before the session is added, so its options are stored in the folder that is searched
    // below.
    control().request({{"cmd", "dataDir"}, {"path", dataDir.path().toStdString()}});
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    // Both options are written through the same call, so only the password's key can make the
    // difference between being stored and being left out.
    testcore::waitFor(sessionOps().sessionPeerOption(session.id(), u"os-password"_s, u"hunter2"_s));
    testcore::waitFor(sessionOps().sessionPeerOption(session.id(), u"auto-login"_s, u"Y"_s));
    EXPECT_EQ(testcore::resultOf(sessionOps().sessionGetOption(session.id(), u"os-password"_s)),
        u"hunter2"_s);
    testcore::waitFor(sessionOps().sessionInputOsPassword(session.id(), u"hunter2"_s));

    // Shows that options really reach the folder and that the search finds them. Without this the
    // next check would also pass on an empty folder.
    EXPECT_TRUE(anyFileHolds(dataDir.path(), "auto-login")) << "the other options are stored";
    EXPECT_FALSE(anyFileHolds(dataDir.path(), "hunter2"));
    // Reads back what the peer was sent as input. The one entry gives only a length, 7 for the
    // seven letters of "hunter2", and not the text itself.
    const auto input = control().request({{"cmd", "demoInput"},
        {"sessionId", session.id().toString(QUuid::WithoutBraces).toStdString()}})["input"];
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0]["args"], (nlohmann::json {{"length", 7}}));
}

// Readers and writers treat an unknown id differently: reading gives no value or false without an
// error, while writing fails with NO_SESSION, so a lost setting does not go unnoticed.
TEST_F(SessionSettings, SettingsOfAnUnknownSessionReadEmptyAndRefuseWrites)
{
    const QUuid unknown = QUuid::createUuid();
    EXPECT_FALSE(testcore::resultOf(sessionOps().sessionGetViewStyle(unknown)).has_value());
    EXPECT_FALSE(sessionOps().sessionGetToggleOptionSync(unknown, u"view-only"_s));
    EXPECT_FALSE(sessionOps().sessionGetReverseMouseWheelSync(unknown).has_value());
    EXPECT_TRUE(failureOf(sessionOps().sessionSetViewStyle(unknown, u"original"_s))
                    .contains(u"NO_SESSION"_s));
}
