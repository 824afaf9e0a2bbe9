// Sign-in through an external identity provider, as the stand-in plays it.

#include "QuorvaneMainOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Walks a sign-in through its stages by polling. A test starts one with mainAccountAuth and then
// calls poll(), whose answers go from a request message to the provider address and at last to the
// auth body. Because nothing waits between the calls, the number and order of polls decide which
// stage a check sees. The token of a finished sign-in is compared with the access_token local
// option, while a refused one must leave that option empty.
class AccountAuth : public StandinTest
{
protected:
    // An empty answer becomes JSON null here, because the parser throws on empty text. Tests can
    // then use is_null() to see that there is no sign-in to report.
    nlohmann::json poll()
    {
        const QString state = testcore::resultOf(mainOps().mainAccountAuthResult());
        return state.isEmpty() ? nlohmann::json() : nlohmann::json::parse(state.toStdString());
    }
};

TEST_F(AccountAuth, TheDemoProviderSignsInAndTheCoreKeepsTheToken)
{
    EXPECT_TRUE(poll().is_null()) << "nothing to report before a sign-in";
    testcore::resultOf(mainOps().mainAccountAuthCancel());
    testcore::resultOf(mainOps().mainAccountAuth(u"demo-oidc"_s));

    const auto first = poll();
    EXPECT_EQ(first["state_msg"], "Requesting account auth");
    // On a const JSON value operator[] needs the key to be there, so url must be sent as null
    // rather than left out.
    EXPECT_TRUE(first["url"].is_null());
    const auto second = poll();
    EXPECT_NE(second["url"].get<std::string>().find("provider=demo-oidc"), std::string::npos);
    EXPECT_EQ(second["failed_msg"], "");
    EXPECT_TRUE(second["auth_body"].is_null());

    const auto done = poll();
    ASSERT_TRUE(done["auth_body"].is_object());
    EXPECT_EQ(done["auth_body"]["type"], "access_token");
    EXPECT_EQ(done["auth_body"]["user"]["name"], "demo");
    const std::string token = done["auth_body"]["access_token"];
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(mainOps().mainGetLocalOption(u"access_token"_s).toStdString(), token);

    testcore::resultOf(mainOps().mainAccountAuthCancel());
    EXPECT_TRUE(poll().is_null());
}

TEST_F(AccountAuth, ARefusedOrManuallyFinishedSignIn)
{
    control().config({{"account-auth", "fail"}, {"account-auth-polls", "1"}});
    testcore::resultOf(mainOps().mainAccountAuth(u"p"_s));
    EXPECT_FALSE(poll()["failed_msg"].get<std::string>().empty());
    EXPECT_EQ(mainOps().mainGetLocalOption(u"access_token"_s), QString());

    control().config({{"account-auth", "manual"}});
    testcore::resultOf(mainOps().mainAccountAuth(u"p"_s));
    // Five polls are more than the three that complete the demo sign-in above, so a null auth body
    // here shows that polling alone does not finish the manual one.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(poll()["auth_body"].is_null()) << "waits for the provider";
    EXPECT_TRUE(
        control().request({{"cmd", "finishAccountAuth"}, {"user", {{"name", "bob"}}}})["finished"]);
    EXPECT_EQ(poll()["auth_body"]["user"]["name"], "bob");
    EXPECT_FALSE(control().request({{"cmd", "finishAccountAuth"}, {"fail", "late"}})["finished"])
        << "a finished sign-in cannot be finished again";
}
