// The real Velthar with a stored login and its API server at the tests' account server: at
// start it asks who the token belongs to, over the way its options choose, and keeps the answer
// in its account store; a 401 ends the login and clears the token. No log line shows the token.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "FakeAccountServer.h"
#include "VeltharProcess.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kStartToken = "tok-start-7";

class AccountStartScenario : public VeltharProcessTest
{
protected:
    void SetUp() override
    {
        VeltharProcessTest::SetUp();
        environment.insert(u"QUORVANE_API_SERVER"_s, server.url());
    }

    /// Writes one of the core's stores as it keeps them: a JSON object of texts.
    void writeStore(const QString &name, const QJsonObject &values)
    {
        QFile file(QDir(dataFolder()).filePath(name + u".json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(values).toJson());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QJsonObject accountStore()
    {
        QFile file(QDir(dataFolder()).filePath(u"account.json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    FakeAccountServer server;
};

} // namespace

TEST_F(AccountStartScenario, AStartRefreshesTheStoredUserAndA401ClearsTheLogin)
{
    struct Case {
        const char *way; ///< "enable-ui-http-on-core"
        FakeAccountServer::Answer answer;
        QString storedName; ///< empty: logged out
    };
    const Case cases[] = {
        {"Y", {200, R"({"name":"bob","display_name":"Bob","status":1})"}, u"bob"_s},
        {"N", {200, R"({"name":"carol","display_name":"Carol","status":0})"}, u"carol"_s},
        {"Y", {401, R"({"error":"Invalid token"})"}, {}},
        {"N", {401, R"({"error":"Invalid token"})"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("way ") + c.way + ", status " + std::to_string(c.answer.status));
        writeStore(u"account"_s,
            {{u"access_token"_s, QString::fromLatin1(kStartToken)},
                {u"user_info"_s,
                    uR"({"name":"ann","display_name":"Ann","avatar":"","status":1})"_s}});
        writeStore(u"local"_s, {{u"enable-ui-http-on-core"_s, QString::fromLatin1(c.way)}});
        server.clearLog();
        server.route("POST", "/api/currentUser", {c.answer});

        VeltharProcess velthar(environment, {});
        // The books and groups follow with their own requests (and a stopped program's may
        // still arrive): the user's is the one looked at.
        const auto userRequests = [&] { return server.requestsTo("/api/currentUser"); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !userRequests().isEmpty(); }, 15000))
            << velthar.output().toStdString();
        const FakeAccountServer::Request asked = userRequests().first();
        EXPECT_EQ(asked.path, "/api/currentUser");
        EXPECT_EQ(asked.header("authorization"), "Bearer " + kStartToken.toByteArray());

        // Logged out: token and user both gone; else the server's user kept with the token.
        const auto settled = [&] {
            const QJsonObject store = accountStore();
            const QString token = store.value("access_token"_L1).toString();
            const QString user = store.value("user_info"_L1).toString();
            if (c.storedName.isEmpty())
                return token.isEmpty() && user.isEmpty();
            const QJsonObject record = QJsonDocument::fromJson(user.toUtf8()).object();
            return token.toLatin1() == kStartToken
                && record.value("name"_L1).toString() == c.storedName;
        };
        EXPECT_TRUE(QTest::qWaitFor(settled, 15000))
            << QJsonDocument(accountStore()).toJson().toStdString();
        EXPECT_TRUE(velthar.hasLine({u"active window changed"_s}))
            << velthar.output().toStdString();
        EXPECT_FALSE(velthar.output().contains(QString::fromLatin1(kStartToken)));
    }
}
