// Log lines keep secrets out, however they are spelt, and carry no raw control characters.

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include "common/Links.h"
#include "common/LogHandler.h"
#include "common/Redaction.h"

using namespace Qt::StringLiterals;

TEST(LogHygiene, SecretsAreMaskedHoweverTheyAreSpelt)
{
    const QString cases[] = {
        u"velthar://connect/123?password=hunter2"_s,
        u"velthar://connect/123?Password=hunter2"_s,
        u"velthar://connect/123?PASSWORD=hunter2&relay=1"_s,
        u"velthar://connect/123?pass%77ord=hunter2"_s,
        u"velthar://connect/123?pass%2577ord=hunter2"_s,
        u"velthar://connect/123?x=1&KEY=hunter2"_s,
        u"velthar://x:hunter2@connect/123"_s,
        u"velthar://hunter2@connect/123"_s,
        u"https://user:hunter2@example.org/api"_s,
        uR"({"password":"hunter2"})"_s,
        uR"({"Password": "hunter2", "id": "1"})"_s,
        uR"({"pass\u0077ord":"hunter2"})"_s,
        uR"({"os_password":"hunter2"})"_s,
        uR"({"access_token":"hunter2"})"_s,
        uR"({"connToken":"hunter2"})"_s,
        uR"({"id":"1","hash":"hunter2"})"_s,
        uR"({"Authorization":"Bearer hunter2"})"_s,
        uR"({"password":"hunter2)"_s,
        uR"({"password":"hun\"ter2"})"_s,
        uR"({"password": 12345678hunter2})"_s,
        u"password=hunter2"_s,
        u"token=hunter2 next"_s,
        u"velthar://connect/=?password=hunter2"_s,
        u"velthar://connect/1?password=a,hunter2"_s,
        uR"({"a":"xyz, "password":"hunter2"})"_s,
        uR"({"args":"{\"password\":\"hunter2\"}"})"_s,
        u"{'password': 'hunter2', 'type': 1}"_s,
        u"--password=hunter2"_s,
        u"velthar://password/hunter2"_s,
        u"launch args: VELTHAR://Config/host=a,hunter2 --cm"_s,
        u"velthar://x:y@password/hunter2"_s,
        u"velthar://connect/123?\u212Aey=hunter2"_s, // the Kelvin sign reads as "K"
        u"velthar://connect/123?\uFF4Bey=hunter2"_s, // and so does a full-width letter
        u"--password hunter2"_s,
        uR"(launch args: ["--connect","1","--password","hunter2"])"_s,
        uR"({"args":"[\"--password\", \"hunter2\"]"})"_s,
        u"multi_window x --PASSWORD   hunter2"_s,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString redacted = redactSecrets(text);
        EXPECT_FALSE(redacted.contains(u"hunter2"_s)) << redacted.toStdString();
        EXPECT_TRUE(redacted.contains(u"***"_s)) << redacted.toStdString();
    }
    EXPECT_EQ(
        redactSecrets(u"velthar://connect/123?relay=1"_s), u"velthar://connect/123?relay=1"_s);
    EXPECT_EQ(redactSecrets(uR"({"id":"123","type":1})"_s), uR"({"id":"123","type":1})"_s);
    EXPECT_EQ(redactArguments({u"--connect"_s, u"1"_s, u"--Password"_s, u"hunter2"_s}),
        (QStringList {u"--connect"_s, u"1"_s, u"--Password"_s, u"***"_s}));
    EXPECT_EQ(redactArguments({u"--password=hunter2"_s}), QStringList {u"--password=***"_s});
    EXPECT_EQ(redactArguments({u"velthar://password/hunter2"_s}),
        QStringList {u"velthar://password/***"_s});
    EXPECT_EQ(redactSecrets(u"velthar://connect/123/r"_s), u"velthar://connect/123/r"_s);
    EXPECT_EQ(redactArguments({u"--password hunter2"_s, u"--connect"_s, u"1"_s}),
        (QStringList {u"--password ***"_s, u"--connect"_s, u"1"_s}));
    EXPECT_EQ(redactSecrets(u"--connect 1 --relay"_s), u"--connect 1 --relay"_s);
}

TEST(LogHygiene, LinksAreLoggedWithoutTheirSecretsHoweverTheyAreEncoded)
{
    const std::pair<QString, QString> cases[] = {
        {u"velthar://connect/123?password=hunter2"_s, u"velthar://connect/123?…"_s},
        {u"velthar://x:hun%2Fter2@connect/123"_s, u"velthar://***@connect/123"_s},
        {u"velthar://hun%20ter2@123456789"_s, u"velthar://***@123456789"_s},
        {u"velthar://connect/123%3Fkey%3Dhunter2"_s, u"velthar://connect/123?…"_s},
        {u"velthar://password/hunter2"_s, u"velthar://password"_s},
    };
    for (const auto &[link, logged] : cases) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_EQ(linkForLog(link), logged);
        EXPECT_FALSE(redactSecrets(u"opening "_s + linkForLog(link)).contains(u"ter2"_s));
    }
}

TEST(LogHygiene, ControlCharactersAreEscaped)
{
    const std::pair<QString, QString> cases[] = {
        {u"plain"_s, u"plain"_s},
        {u"a\nforged line"_s, u"a\\x0aforged line"_s},
        {u"\x1b[31mred\x1b[0m"_s, u"\\x1b[31mred\\x1b[0m"_s},
        {u"cr\rbell\a"_s, u"cr\\x0dbell\\x07"_s},
        {QString(QChar(0x9B)) + u"31m"_s, u"\\x9b31m"_s},
        {u"name"_s + QChar(0x202E) + u"gpj.exe"_s, u"name\\u202egpj.exe"_s},
        {u"café"_s, u"café"_s},
    };
    for (const auto &[text, escaped] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(escapeControlCharacters(text), escaped);
    }
}

TEST(LogHygiene, TheProgramsLogHandlerEscapesAndRedactsEveryLine)
{
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ASSERT_GE(::dup2(capture.handle(), STDERR_FILENO), 0);
    installLogHandler();
    qWarning().noquote() << u"peer id 1\n12:00:00.000 warning [velthar.app] forged\x1b[2J"_s;
    qWarning().noquote() << u"opening velthar://x:hunter2@connect/1?pass%77ord=hunter2"_s;
    qInstallMessageHandler(nullptr);
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    QFile written(capture.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3) << "two lines, each ended by one line break";
    EXPECT_TRUE(lines[0].contains("\\x0a12:00:00.000 warning [velthar.app] forged\\x1b[2J"))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains('\x1b'));
    EXPECT_FALSE(lines[1].contains("hunter2")) << lines[1].toStdString();
}
