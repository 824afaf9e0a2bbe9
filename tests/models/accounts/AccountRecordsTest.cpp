// The account-server records: what the readers take and refuse, and the raw text the writers
// produce, key order included.

#include "models/accounts/AccountRecords.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QJsonDocument>

#include "QtPrinting.h"
#include "models/accounts/OrderedJson.h"

using namespace Qt::StringLiterals;

namespace {

QJsonObject object(const char *json)
{
    // Text that does not parse, or is no object, gives an empty object. A typo in a case therefore
    // reads like "{}" instead of failing here.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString text(const nlohmann::ordered_json &json)
{
    // An ordered_json keeps its keys in the order they were added, so comparing the text also
    // checks the order of the fields.
    return orderedJsonText(json);
}

} // namespace

TEST(UserPayloadRecord, StatusReadsAsItsNumberAlsoFromANumericText)
{
    struct Case {
        const char *json;
        UserStatus status;
        int stored;
    };
    // Numbers other than 0 and -1 read as normal, as do a missing value, a null, a bool and a text
    // that is no number. Spaces around a numeric text are ignored, so " -1 " is still unverified.
    const Case cases[] = {
        {R"({"status":0})", UserStatus::kDisabled, 0},
        {R"({"status":-1})", UserStatus::kUnverified, -1},
        {R"({"status":1})", UserStatus::kNormal, 1},
        {R"({"status":7})", UserStatus::kNormal, 1},
        {R"({})", UserStatus::kNormal, 1},
        {R"({"status":null})", UserStatus::kNormal, 1},
        // A server that sends numbers as texts: a disabled account stays disabled.
        {R"({"status":"0"})", UserStatus::kDisabled, 0},
        {R"({"status":" -1 "})", UserStatus::kUnverified, -1},
        {R"({"status":"disabled"})", UserStatus::kNormal, 1},
        {R"({"status":true})", UserStatus::kNormal, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const UserPayload user = UserPayload::fromJson(object(c.json));
        EXPECT_EQ(user.status, c.status);
        // The status is written back from the enum, not from what was read: 7 comes out as 1, and
        // the text "0" as the number 0.
        EXPECT_EQ(user.toJson()["status"], c.stored);
    }
}

TEST(UserPayloadRecord, ReadsTextsAndTheAdminFlagAndWritesItsTwoFormsInOrder)
{
    // The keys are given in another order than the writers use, and "extra" is a key the record
    // does not know; neither may show in the output.
    const UserPayload user = UserPayload::fromJson(object(
        R"({"is_admin":true,"status":-1,"avatar":"a.png","email":"ann@example.com","note":"n",
            "display_name":"Ann","name":"ann","verifier":"v","extra":[1]})"));
    EXPECT_EQ(user.name, u"ann"_s);
    EXPECT_EQ(user.email, u"ann@example.com"_s);
    EXPECT_TRUE(user.isAdmin);
    EXPECT_EQ(text(user.toJson()),
        uR"({"name":"ann","display_name":"Ann","avatar":"a.png","status":-1})"_s)
        << "no email, no admin flag";
    // The group cache keeps just the two names, so the avatar and the status are dropped as well.
    EXPECT_EQ(text(user.toGroupCacheJson()), uR"({"name":"ann","display_name":"Ann"})"_s);

    // The flag needs a real JSON true. The text "true" and the number 1 do not make an admin, and
    // they do not throw either.
    EXPECT_FALSE(UserPayload::fromJson(object(R"({"is_admin":"true"})")).isAdmin);
    EXPECT_FALSE(UserPayload::fromJson(object(R"({"is_admin":1})")).isAdmin);
    // A null text reads as empty, unlike a value of another type, which fails the record in the
    // next test.
    const UserPayload empty = UserPayload::fromJson(object(R"({"name":null})"));
    EXPECT_TRUE(empty.name.isEmpty());
    EXPECT_EQ(text(empty.toJson()), uR"({"name":"","display_name":"","avatar":"","status":1})"_s);
}

TEST(AccountRecords, AValueOfTheWrongTypeFailsTheWholeRecord)
{
    struct Case {
        const char *what;
        // The read is wrapped in a function so that it runs inside EXPECT_THROW; called while the
        // table is being built, its exception would end the test.
        std::function<void()> read;
    };
    // A device's status is stricter than a user's: the text "1" is refused here, while a user's
    // "0" is accepted. The rule 1e12 is a whole number but does not fit an int. A bad name inside
    // "user" fails the login answer around it.
    const Case cases[] = {
        {"a user's name as a number", [] { UserPayload::fromJson(object(R"({"name":5})")); }},
        {"a user's note as an object", [] { UserPayload::fromJson(object(R"({"note":{}})")); }},
        {"a user's verifier as a list",
            [] { UserPayload::fromJson(object(R"({"verifier":[]})")); }},
        {"a token as a number", [] { LoginResponse::fromJson(object(R"({"access_token":1})")); }},
        {"a user that is a text", [] { LoginResponse::fromJson(object(R"({"user":"ann"})")); }},
        {"a user with a bad name",
            [] { LoginResponse::fromJson(object(R"({"user":{"name":[]}})")); }},
        {"a device's status as a text", [] { PeerPayload::fromJson(object(R"({"status":"1"})")); }},
        {"a device's status not whole", [] { PeerPayload::fromJson(object(R"({"status":1.5})")); }},
        {"a device's user as a number", [] { PeerPayload::fromJson(object(R"({"user":3})")); }},
        {"a book's rule as a text", [] { AbProfile::fromJson(object(R"({"rule":"2"})")); }},
        {"a book's rule beyond an int", [] { AbProfile::fromJson(object(R"({"rule":1e12})")); }},
        {"a tag without a colour", [] { AbTag::fromJson(object(R"({"name":"work"})")); }},
        {"a tag's colour as a text",
            [] { AbTag::fromJson(object(R"({"name":"w","color":"red"})")); }},
        {"a group's name as a bool",
            [] { DeviceGroupPayload::fromJson(object(R"({"name":true})")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.read(), JsonFormatError);
    }
}

TEST(AccountRecords, LoginAnswersBooksTagsAndTheRefusalText)
{
    const LoginResponse response = LoginResponse::fromJson(object(
        R"({"access_token":"tok","type":"access_token","tfa_type":null,"user":{"name":"ann"}})"));
    EXPECT_EQ(response.accessToken, u"tok"_s);
    EXPECT_EQ(response.type, u"access_token"_s);
    EXPECT_EQ(response.tfaType, std::nullopt);
    ASSERT_TRUE(response.user);
    EXPECT_EQ(response.user->name, u"ann"_s);
    // A null user means that the answer has no user record, whereas a user of another type throws.
    EXPECT_FALSE(LoginResponse::fromJson(object(R"({"user":null})")).user);

    const AbProfile book = AbProfile::fromJson(object(
        R"({"guid":"g-1","name":"Team","owner":"bob","note":"n","info":{"x":[1]},"rule":3})"));
    EXPECT_EQ(book.guid, u"g-1"_s);
    EXPECT_EQ(book.rule, 3);
    // "info" is kept as the raw JSON value, so nested content such as the list under "x" is still
    // there for the caller.
    EXPECT_EQ(book.info.toObject().value("x"_L1).toArray().size(), 1);
    // A missing rule reads as 0, in contrast to a tag's missing colour, which is refused.
    EXPECT_EQ(AbProfile::fromJson(object("{}")).rule, 0);

    const AbTag tag = AbTag::fromJson(object(R"({"name":"work","color":4294901760})"));
    // The colour is above 2147483647, the largest signed 32-bit value, so it needs a wider type to
    // come through unchanged.
    EXPECT_EQ(tag.color, 4294901760);

    EXPECT_STREQ(RequestException(403, u"Wrong password"_s).what(),
        "RequestException, statusCode: 403, error: Wrong password");
}

TEST(LoginRequestBody, KeysInOrderWithoutTheUnsetOnesAndTheCoresDeviceInfo)
{
    // The codes and the secret are left unset, so their keys must be missing from the text.
    // "autoLogin" is written as true although nothing here sets it.
    LoginRequest account;
    account.username = u"ann"_s;
    account.password = u"pw"_s;
    account.id = u"123456789"_s;
    account.uuid = u"dXVpZA=="_s;
    account.type = u"account"_s;
    // The device information comes in as text and goes out as a nested object with its own key
    // order: "os" stays ahead of "name". A QJsonObject on the way would have sorted the keys.
    EXPECT_EQ(text(account.toJson(uR"({"os":"linux","name":"pc","type":""})"_s)),
        uR"({"username":"ann","password":"pw","id":"123456789","uuid":"dXVpZA==",)"
        uR"("autoLogin":true,"type":"account","deviceInfo":{"os":"linux","name":"pc","type":""}})"_s);

    // The code check after a first answer without a user record: no password key at all.
    LoginRequest code;
    code.id = u"1"_s;
    code.uuid = u"u"_s;
    code.type = u"email_code"_s;
    code.verificationCode = u"123456"_s;
    code.tfaCode = u"123456"_s;
    code.secret = u"s-1"_s;
    // Text that is no JSON, a list instead of an object and an empty text are all replaced by an
    // empty object, so the "deviceInfo" key is still sent.
    for (const QString &deviceInfo : {u"not json"_s, u"[1]"_s, QString()}) {
        SCOPED_TRACE(deviceInfo.toStdString());
        EXPECT_EQ(text(code.toJson(deviceInfo)),
            uR"({"id":"1","uuid":"u","autoLogin":true,"type":"email_code",)"
            uR"("verificationCode":"123456","tfaCode":"123456","secret":"s-1","deviceInfo":{}})"_s);
    }
}

TEST(PeerPayloadRecord, PlatformWordsFromTheOsText)
{
    struct Case {
        QJsonValue os;
        std::optional<QString> platform;
    };
    // The word is found whatever its case and may follow others, as in "Ubuntu Linux / 22.04". The
    // part after the slash is needed: "Windows" alone gives no platform, just like an unknown
    // system or a value that is no text.
    const Case cases[] = {
        {u"windows / 10"_s, u"Windows"_s},
        {u"Linux / 6.1"_s, u"Linux"_s},
        {u"macOS / 14"_s, u"Mac OS"_s},
        {u"android / 13"_s, u"Android"_s},
        {u"Ubuntu Linux / 22.04"_s, u"Linux"_s},
        {u"Windows"_s, std::nullopt},
        {u"freebsd / 14"_s, std::nullopt},
        {u""_s, std::nullopt},
        {QJsonValue(), std::nullopt},
        {QJsonValue(5), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.os.toVariant().toString().toStdString());
        EXPECT_EQ(PeerPayload::platformOf(c.os), c.platform);
    }
}

TEST(PeerPayloadRecord, BecomesAPeerOfTheLists)
{
    // Two user names meet here: "user_name" of the device becomes the login name, while "username"
    // inside "info" becomes the peer's username.
    const PeerPayload device = PeerPayload::fromJson(object(
        R"({"id":"111","info":{"username":"joe","os":"windows / 11","device_name":"desk"},
            "status":1,"user":"u-1","user_name":"ann","device_group_name":"Office","note":"n"})"));
    const Peer peer = device.toPeer();
    EXPECT_EQ(peer.id, u"111"_s);
    EXPECT_EQ(peer.loginName, u"ann"_s);
    EXPECT_EQ(peer.username, u"joe"_s);
    EXPECT_EQ(peer.platform, u"Windows"_s);
    EXPECT_EQ(peer.hostname, u"desk"_s);
    EXPECT_EQ(peer.deviceGroupName, u"Office"_s);
    EXPECT_EQ(peer.note, u"n"_s);

    // An "info" that is no object is treated as having no fields, so the peer still gets its id.
    const Peer bare
        = PeerPayload::fromJson(object(R"({"id":"2","info":"not an object"})")).toPeer();
    EXPECT_EQ(bare.id, u"2"_s);
    EXPECT_TRUE(bare.hostname.isEmpty());
    EXPECT_TRUE(bare.platform.isEmpty());
    // Inside an "info" object the types do count, so a numeric device name throws. Reading and
    // converting are both within the check, so it does not settle which of them refuses.
    EXPECT_THROW(
        PeerPayload::fromJson(object(R"({"info":{"device_name":7}})")).toPeer(), JsonFormatError);
}
