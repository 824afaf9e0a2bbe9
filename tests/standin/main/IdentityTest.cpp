// Identity, environment, servers, the service status and the one-time password.

#include <cstdlib>

#include <QRegularExpression>

#include "QuorvaneMainOps.h"
#include "StandinFixture.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

// Checks what the core tells about itself and its surroundings: names, id and UUID, home folder,
// environment variables, servers, service status and the one-time password. Most cases follow one
// pattern: read the default, change it through an option or a control().config() setting, and read
// again through the same call. Option and identity values live in the data folder that
// StandinTest::SetUp() renews, while environment variables belong to the whole process and are
// therefore removed again by the case that sets them.
class Identity : public StandinTest
{
};

TEST_F(Identity, NamesAndTheLinkPrefix)
{
    EXPECT_EQ(mainOps().mainGetAppNameSync(), u"Velthar"_s);
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetAppName()), u"Velthar"_s);
    EXPECT_EQ(mainOps().mainUriPrefixSync(), u"velthar://"_s);
    testcore::resultOf(mainOps().mainDeviceId(u"desk-7"_s));
    testcore::resultOf(mainOps().mainDeviceName(u"desk-7"_s));
    const auto info = nlohmann::json::parse(mainOps().mainGetLoginDeviceInfo().toStdString());
    // value() falls back to the empty text if the key is absent, so a missing name shows up as a
    // failed comparison and not as an exception.
    EXPECT_EQ(info.value("name", ""), "desk-7");
}

TEST_F(Identity, TheIdAndUuidAreMadeOnceAndKept)
{
    testcore::resultOf(mainOps().mainInit(u"/tmp"_s));
    const QString id = testcore::resultOf(mainOps().mainGetMyId());
    const QString uuid = testcore::resultOf(mainOps().mainGetUuid());
    // Nine digits without a leading zero, so 100000000 to 999999999. On the next line,
    // QUuid::fromString() gives a null UUID for malformed text, which makes isNull() a format
    // check.
    EXPECT_TRUE(QRegularExpression(u"^[1-9][0-9]{8}$"_s).match(id).hasMatch()) << id.toStdString();
    EXPECT_FALSE(QUuid::fromString(uuid).isNull()) << uuid.toStdString();

    // Forces the next reads to load from the files. Without it the equal values could come from
    // memory and would not prove that the identity was saved.
    restartStores();
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetMyId()), id);
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetUuid()), uuid);
    // A configured id wins over the stored one and comes back exactly as given, with its spaces,
    // although it would not match the pattern above.
    control().config({{"my-id", "123 456 789"}});
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetMyId()), u"123 456 789"_s);
}

TEST_F(Identity, TheHomeFolderIsTheUsersUnlessSet)
{
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetHomeDir()), qEnvironmentVariable("HOME"));
    // Setting the empty text must not blank the folder: the answer stays HOME until the home-dir
    // setting names another.
    testcore::resultOf(mainOps().mainSetHomeDir()); // the application always passes the empty text
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetHomeDir()), qEnvironmentVariable("HOME"));
    control().config({{"home-dir", "/srv/demo"}});
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetHomeDir()), u"/srv/demo"_s);
}

TEST_F(Identity, TheEnvironmentIsTheProcesssOwn)
{
    ::unsetenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION");
    // An unset variable reads as empty text. QString() compares equal to any empty string, so this
    // does not tell null from empty.
    EXPECT_EQ(mainOps().mainGetEnv(), QString());
    ::setenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION", "1", 1);
    EXPECT_EQ(mainOps().mainGetEnv(), u"1"_s);
    ::unsetenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION");

    // Called without arguments it sets IS_TERMINAL_ADMIN to "Y". The core runs in this process, so
    // getenv() sees the change directly.
    mainOps().mainSetEnv();
    EXPECT_STREQ(std::getenv("IS_TERMINAL_ADMIN"), "Y");
    ::unsetenv("IS_TERMINAL_ADMIN");
    EXPECT_THROW(mainOps().mainSetEnv(u"A=B"_s, u"x"_s), CoreCallError) << "not a variable name";
    // "A=B" taken as a ready assignment would have created a variable named A; the refusal must
    // leave no such trace.
    EXPECT_EQ(std::getenv("A"), nullptr);
}

TEST_F(Identity, ServerAddressesAreChecked)
{
    // The flag says whether the address is acceptable. Ports have to lie within 1 to 65535, so
    // 21116 passes while 0 and 70000 do not; an IPv6 address with a port needs both brackets; a
    // scheme, a user part, a space or an empty label between dots is refused.
    const std::pair<const char *, bool> cases[] = {
        {"rs.example.org", true},
        {"rs.example.org:21116", true},
        {"10.0.0.2", true},
        {"[fe80::1]:21116", true},
        {"rs.example.org:0", false},
        {"rs.example.org:70000", false},
        {"http://rs.example.org", false},
        {"rs example.org", false},
        {"", false},
        {"user@rs.example.org", false},
        {"rs..example.org", false},
        {"[fe80::1", false},
    };
    for (const auto &[server, valid] : cases) {
        SCOPED_TRACE(server);
        const QString tip = testcore::resultOf(
            mainOps().mainTestIfValidServer(QString::fromLatin1(server), true));
        // The call answers with a message about the problem, and an empty message means valid. For
        // "rs.example.org:0" the tip must have text, so isEmpty() is false and equals the flag.
        EXPECT_EQ(tip.isEmpty(), valid) << tip.toStdString();
    }
}

TEST_F(Identity, ServersRelayIdsAndTheServiceStatus)
{
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetApiServer()), QString()) << "this build has none";
    testcore::resultOf(mainOps().mainSetOption(u"api-server"_s, u"http://127.0.0.1:21114"_s));
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetApiServer()), u"http://127.0.0.1:21114"_s);

    // True as long as custom-rendezvous-server is unset; naming a server of one's own turns it
    // false.
    EXPECT_TRUE(testcore::resultOf(mainOps().mainIsUsingPublicServer()));
    testcore::resultOf(mainOps().mainSetOption(u"custom-rendezvous-server"_s, u"rs.example.org"_s));
    EXPECT_FALSE(testcore::resultOf(mainOps().mainIsUsingPublicServer()));

    // A plain id comes back unchanged, while "123456789/r" loses its suffix. The caller compares
    // the answer with what it passed in, so the plain id must not be altered in any way.
    EXPECT_EQ(testcore::resultOf(mainOps().mainHandleRelayId(u"123456789"_s)), u"123456789"_s);
    EXPECT_EQ(testcore::resultOf(mainOps().mainHandleRelayId(u"123456789/r"_s)), u"123456789"_s)
        << "a different answer makes the caller force the relay";

    testcore::resultOf(mainOps().mainCheckConnectStatus());
    testcore::resultOf(mainOps().mainStartService());
    auto status
        = nlohmann::json::parse(testcore::resultOf(mainOps().mainGetConnectStatus()).toStdString());
    EXPECT_EQ(status["status_num"], 1);
    // The setting overrides the status of the started service. The JSON carries the number, and
    // the text is fetched separately through mainGetError().
    control().config({{"connect-status", "-1"}, {"main-error", "Registration failed"}});
    status
        = nlohmann::json::parse(testcore::resultOf(mainOps().mainGetConnectStatus()).toStdString());
    EXPECT_EQ(status["status_num"], -1);
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetError()), u"Registration failed"_s);
}

TEST_F(Identity, TheOneTimePasswordFollowsItsOptionsWhenRenewed)
{
    struct Case {
        const char *length;
        const char *numeric;
        int expectedLength;
        const char *pattern;
    };
    // An empty length and one that is no number both fall back to 6. Only "Y" for the numeric
    // option limits the password to digits: "8" with "Y" gives eight digits, "10" with "" gives
    // ten letters or digits.
    const Case cases[] = {
        {"", "", 6, "^[a-z0-9]{6}$"},
        {"8", "Y", 8, "^[0-9]{8}$"},
        {"10", "", 10, "^[a-z0-9]{10}$"},
        {"bogus", "", 6, "^[a-z0-9]{6}$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        testcore::resultOf(
            mainOps().mainSetOption(u"temporary-password-length"_s, QString::fromLatin1(c.length)));
        testcore::resultOf(mainOps().mainSetOption(
            u"allow-numeric-one-time-password"_s, QString::fromLatin1(c.numeric)));
        // Has to follow both option writes, since the options take effect when the password is
        // renewed.
        testcore::resultOf(mainOps().mainUpdateTemporaryPassword());
        const QString password = testcore::resultOf(mainOps().mainGetTemporaryPassword());
        EXPECT_EQ(password.size(), c.expectedLength);
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(password).hasMatch())
            << password.toStdString();
        EXPECT_EQ(testcore::resultOf(mainOps().mainGetTemporaryPassword()), password)
            << "stable until renewed";
    }
    // The options of the last case still hold, so both passwords have six characters out of 36.
    // That allows 36^6 = 2,176,782,336 values, which makes an accidental match very unlikely.
    const QString before = testcore::resultOf(mainOps().mainGetTemporaryPassword());
    testcore::resultOf(mainOps().mainUpdateTemporaryPassword());
    EXPECT_NE(testcore::resultOf(mainOps().mainGetTemporaryPassword()), before);
}

TEST_F(Identity, CommonValues)
{
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetCommon(u"is-printer-installed"_s)), u"false"_s);
    EXPECT_EQ(testcore::resultOf(
                  mainOps().mainGetCommon(u"is-remote-modify-enabled-by-control-permissions"_s)),
        QString());
    // The setting's value is itself JSON text, an object from key to answer, and it replaces the
    // built-in "false".
    control().config({{"common", R"({"is-printer-installed":"true"})"}});
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetCommon(u"is-printer-installed"_s)), u"true"_s);

    // Each call hands out a new, larger number. toLongLong() gives 0 for text that is no number,
    // so the check against 0 also covers a malformed answer.
    const qint64 first = mainOps().mainGetCommonSync(u"transfer-job-id"_s).toLongLong();
    EXPECT_GT(first, 0);
    EXPECT_GT(mainOps().mainGetCommonSync(u"transfer-job-id"_s).toLongLong(), first);
}
