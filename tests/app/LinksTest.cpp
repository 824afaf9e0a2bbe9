// Links of the application's scheme and command-line flags: the flags a link stands for, the
// session a set of flags asks for, and which peer ids from outside may open a session.

#include "common/Links.h"

#include <gtest/gtest.h>

#include "app/ConnectHelper.h"

using namespace Qt::StringLiterals;

namespace {

// Follows a link from text to session: parseUri reads it, urlLinkToCmdArgs turns it into flags,
// and linkRequestFromFlags turns those into a LinkRequest or a refusal. The tables first take the
// link and flag stages apart, and a later test chains them for the commands of each kind. The rest
// covers acceptable ids, what logs may show, and how a ConnectRequest picks its kind and survives
// a call. This helper renders flags as text so that an accepted link without flags, "[]", stays
// distinct from a refused one, "none".
std::string show(const std::optional<QStringList> &flags)
{
    return flags ? u"["_s.append(flags->join(u", "_s)).append(u"]"_s).toStdString() : "none";
}

// The link is held as UTF-8 bytes, which lets a case spell out a non-ASCII character byte by byte.
struct LinkCase {
    const char *link;
    std::optional<QStringList> flags;
};

} // namespace

// The flags come out in a fixed order whatever the order of the query:
// relay=1&switch_uuid=u-1&password=p gives the password first, then switch_uuid, then relay. The
// mere presence of relay counts, so relay=0 still forces it, while request-approval depends on its
// value and, when true, drops the password.
TEST(Links, EachLinkFormGivesItsFlags)
{
    using L = QStringList;
    // A key is not a flag of its own but stays attached to the id: 123456789/r?key=k%2B%2F%3D is
    // decoded to the single argument 123456789/r?key=k+/=. As a bare authority, 123 passes as an
    // id and 12 is refused.
    const LinkCase cases[] = {
        // A bare link brings the window to the front.
        {"velthar://", L {}},
        {"velthar:///", L {}},
        {"velthar:", L {}},
        // The peer id as the authority is text, never an address.
        {"velthar://123456789", L {u"--connect"_s, u"123456789"_s}},
        {"velthar://123", L {u"--connect"_s, u"123"_s}},
        {"velthar://12", std::nullopt},
        {"velthar://123456789/", L {u"--connect"_s, u"123456789"_s}},
        {"velthar://123456789/r", L {u"--connect"_s, u"123456789/r"_s}},
        {"velthar://123456789/r@relay.example.com",
            L {u"--connect"_s, u"123456789/r@relay.example.com"_s}},
        {"velthar://123456789/other", std::nullopt},
        {"velthar://connection/new/123456789", L {u"--connect"_s, u"123456789"_s}},
        // Commands, matched without regard to case.
        {"velthar://connect/123456789?password=x",
            L {u"--connect"_s, u"123456789"_s, u"--password"_s, u"x"_s}},
        {"velthar://play/123", L {u"--play"_s, u"123"_s}},
        {"velthar://file-transfer/123", L {u"--file-transfer"_s, u"123"_s}},
        {"velthar://view-camera/123", L {u"--view-camera"_s, u"123"_s}},
        {"velthar://port-forward/123", L {u"--port-forward"_s, u"123"_s}},
        {"velthar://RDP/123", L {u"--rdp"_s, u"123"_s}},
        {"velthar://terminal/123", L {u"--terminal"_s, u"123"_s}},
        {"velthar://terminal-admin/123", L {u"--terminal-admin"_s, u"123"_s}},
        {"velthar://connect", std::nullopt},
        {"velthar://connect/", std::nullopt},
        // Ignored authorities.
        {"velthar://config/abc", std::nullopt},
        {"velthar://password/abc", std::nullopt},
        // Query names without regard to case; values as given, percent-decoded, "+" kept.
        {"velthar://connect/123?PassWord=a%26b+c",
            L {u"--connect"_s, u"123"_s, u"--password"_s, u"a&b+c"_s}},
        {"velthar://connect/123?password=x&Request-Approval=true",
            L {u"--connect"_s, u"123"_s, u"--request-approval"_s}},
        {"velthar://connect/123?password=x&request-approval=false",
            L {u"--connect"_s, u"123"_s, u"--password"_s, u"x"_s}},
        {"velthar://connect/123?key=abc", L {u"--connect"_s, u"123?key=abc"_s}},
        {"velthar://123456789/r?key=k%2B%2F%3D", L {u"--connect"_s, u"123456789/r?key=k+/="_s}},
        {"velthar://connect/123?relay=0", L {u"--connect"_s, u"123"_s, u"--relay"_s}},
        {"velthar://connect/123?relay", L {u"--connect"_s, u"123"_s, u"--relay"_s}},
        {"velthar://connect/123?relay=1&switch_uuid=u-1&password=p",
            L {u"--connect"_s, u"123"_s, u"--password"_s, u"p"_s, u"--switch_uuid"_s, u"u-1"_s,
                u"--relay"_s}},
        // Only ASCII letters fold: the Kelvin sign is no "K", so this name is not "key".
        {"velthar://connect/123?\xE2\x84\xAA"
         "ey=abc",
            L {u"--connect"_s, u"123"_s}},
        {"velthar://connect/123?%E2%84%AAey=abc", L {u"--connect"_s, u"123"_s}},
        // A user part is no form of these links: nothing of it becomes a peer id.
        {"velthar://x:pw@123456789", std::nullopt},
        {"velthar://pw@connect/123", std::nullopt},
        // Texts that are no links.
        {"velthar://connect/12%zz", std::nullopt},
        {"velthar://connect/123 456", std::nullopt},
        {"velthar://connect/%FF", std::nullopt},
        {"://connect/123", std::nullopt},
        {"123456789", std::nullopt},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.link);
        const auto uri = parseUri(QString::fromUtf8(c.link));
        // A link may fail in parsing or in conversion. Both end as nullopt, so the table does not
        // say which stage refused it.
        const auto flags = uri ? urlLinkToCmdArgs(*uri) : std::nullopt;
        EXPECT_EQ(show(flags), show(c.flags));
    }
}

// The later kind brings its own id along: --connect 1 --file-transfer 2 becomes a file transfer to
// 2, with nothing left of 1. Stray words and unknown flags are skipped, but a value flag without
// its value refuses the whole set.
TEST(Links, FlagsBecomeOneSessionWhereTheLaterKindWins)
{
    struct Case {
        QStringList flags;
        std::optional<LinkRequest> request;
    };
    // Sets only the kind and the id; the other fields keep their defaults, so a case adds just
    // what its flags should change.
    auto request = [](UriLinkType kind, const char *id) {
        LinkRequest r;
        r.kind = kind;
        r.peerId = QString::fromUtf8(id);
        return r;
    };
    // Its case puts --relay before --connect and the password last, which shows that options apply
    // wherever they stand.
    LinkRequest withAll = request(UriLinkType::remoteDesktop, "123");
    withAll.password = u"pw"_s;
    withAll.switchUuid = u"u-1"_s;
    withAll.forceRelay = true;
    // Has no password although its flags carry one: --request-approval discards it.
    LinkRequest approval = request(UriLinkType::remoteDesktop, "123");
    approval.loginMethod = u"request-approval"_s;
    // The admin mark outlives the change of kind: --terminal-admin 123 followed by --connect 456
    // gives a remote desktop session to 456 with terminalAdmin still set.
    LinkRequest admin = request(UriLinkType::remoteDesktop, "456");
    admin.terminalAdmin = true;
    LinkRequest adminTerminal = request(UriLinkType::terminal, "123");
    adminTerminal.terminalAdmin = true;

    const Case cases[] = {
        {{u"--connect"_s, u"123"_s}, request(UriLinkType::remoteDesktop, "123")},
        {{u"--play"_s, u"123"_s}, request(UriLinkType::remoteDesktop, "123")},
        {{u"--view-camera"_s, u"123"_s}, request(UriLinkType::viewCamera, "123")},
        {{u"--port-forward"_s, u"123"_s}, request(UriLinkType::portForward, "123")},
        {{u"--rdp"_s, u"123"_s}, request(UriLinkType::rdp, "123")},
        {{u"--terminal"_s, u"123"_s}, request(UriLinkType::terminal, "123")},
        {{u"--terminal-admin"_s, u"123"_s}, adminTerminal},
        {{u"--connect"_s, u"1"_s, u"--file-transfer"_s, u"2"_s},
            request(UriLinkType::fileTransfer, "2")},
        {{u"--terminal-admin"_s, u"123"_s, u"--connect"_s, u"456"_s}, admin},
        {{u"--relay"_s, u"--connect"_s, u"123"_s, u"--switch_uuid"_s, u"u-1"_s, u"--password"_s,
             u"pw"_s},
            withAll},
        {{u"--connect"_s, u"123"_s, u"--password"_s, u"pw"_s, u"--request-approval"_s}, approval},
        {{u"stray"_s, u"--connect"_s, u"123"_s, u"--unknown"_s},
            request(UriLinkType::remoteDesktop, "123")},
        // Refused: no kind, no id, a value flag standing last, an unacceptable id.
        {{}, std::nullopt},
        {{u"--password"_s, u"pw"_s}, std::nullopt},
        {{u"--connect"_s}, std::nullopt},
        {{u"--connect"_s, u"123"_s, u"--password"_s}, std::nullopt},
        {{u"--connect"_s, u"123"_s, u"--file-transfer"_s}, std::nullopt},
        {{u"--connect"_s, u""_s}, std::nullopt},
        {{u"--connect"_s, u"--password"_s, u"pw"_s}, std::nullopt},
        {{u"--connect"_s, u"12 3"_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags.join(u' ').toStdString());
        QString refusal;
        const auto parsed = linkRequestFromFlags(c.flags, &refusal);
        EXPECT_EQ(parsed, c.request);
        // A reason is given exactly when the request is refused, so a caller may show the text
        // without testing for an empty one.
        EXPECT_EQ(refusal.isEmpty(), c.request.has_value()) << refusal.toStdString();
    }
}

// The characters "?" and "=" are accepted only as part of a key suffix: 123?key=AbC+/9= passes,
// while 1?2 and 1=2 fail. The suffix needs an id before it and must itself be free of separators,
// as 123?key=a,b shows. A dash is fine inside an id but not at its start.
TEST(Links, OnlyPeerIdsWithoutControlsBlanksOrSeparatorsAreAcceptable)
{
    // The last case fails on length alone, since the digit 1 is accepted in shorter ids.
    const std::pair<QString, bool> cases[] = {
        {u"123456789"_s, true},
        {u"my-desk.example"_s, true},
        {u"123456789/r"_s, true},
        {u"123456789/r@relay.example.com:21117"_s, true},
        {u"123?key=AbC+/9="_s, true},
        {u""_s, false},
        {u"-123"_s, false},
        {u"12 3"_s, false},
        {u"12\t3"_s, false},
        {u"123\n"_s, false},
        {u"12\u00073"_s, false},
        {u"12\u202E3"_s, false}, // an invisible direction override
        {u"12\u00A03"_s, false},
        {u"1,2"_s, false},
        {u"1;2"_s, false},
        {u"1\"2"_s, false},
        {u"1\\2"_s, false},
        {u"1?2"_s, false},
        {u"1=2"_s, false},
        {u"?key=abc"_s, false},
        {u"123?key=a,b"_s, false},
        {QString(513, u'1'), false},
    };
    for (const auto &[id, acceptable] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(isAcceptablePeerId(id), acceptable);
    }
}

TEST(Links, LogFormsLeaveSecretsOut)
{
    // The id stays readable up to the question mark, and the ellipsis shows that something was
    // cut.
    EXPECT_EQ(peerIdForLog(u"123?key=secret"_s), u"123?…"_s);
    EXPECT_EQ(
        linkForLog(u"velthar://connect/123?Password=secret&key=k"_s), u"velthar://connect/123?…"_s);
    // With the password and config authorities the secret is in the path, so everything after the
    // authority goes, not just a query.
    EXPECT_EQ(linkForLog(u"velthar://password/secret"_s), u"velthar://password"_s);
    EXPECT_EQ(linkForLog(u"velthar://config/host=a,key=secret"_s), u"velthar://config"_s);
    QString refusal;
    // The blank makes this id unacceptable, so the refusal has to quote an id that also carries a
    // key.
    linkRequestFromFlags({u"--connect"_s, u"1 2?key=secret"_s}, &refusal);
    EXPECT_FALSE(refusal.contains(u"secret"_s)) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(u"1\\u00202"_s)) << refusal.toStdString();
}

// Guards the kind table against drifting from the parsers: a command listed there but unknown to
// either stage fails here.
TEST(Links, EachKindPrintsItsNameAndEveryCommandRoundTripsThroughItsLinkAndFlags)
{
    const std::pair<UriLinkType, const char *> kinds[] = {
        {UriLinkType::remoteDesktop, "UriLinkType.remoteDesktop"},
        {UriLinkType::fileTransfer, "UriLinkType.fileTransfer"},
        {UriLinkType::viewCamera, "UriLinkType.viewCamera"},
        {UriLinkType::portForward, "UriLinkType.portForward"},
        {UriLinkType::rdp, "UriLinkType.rdp"},
        {UriLinkType::terminal, "UriLinkType.terminal"},
    };
    for (const auto &[type, printed] : kinds) {
        const UriLinkKind &kind = uriLinkKind(type);
        // Catches a lookup that returns the entry of another kind.
        EXPECT_EQ(kind.type, type);
        EXPECT_EQ(toString(type), QLatin1StringView(printed));
        EXPECT_TRUE(sessionWindowKind(kind.window)) << "a link opens a session window";
        for (const char *command : kind.commands) {
            // The command list may hold null entries, which must be skipped before they reach the
            // trace or the link.
            if (!command)
                continue;
            SCOPED_TRACE(command);
            const auto uri = parseUri(u"velthar://%1/123"_s.arg(QLatin1StringView(command)));
            // Assertions rather than expectations here, because the next step dereferences the
            // optional.
            ASSERT_TRUE(uri);
            const auto flags = urlLinkToCmdArgs(*uri);
            ASSERT_TRUE(flags);
            const auto request = linkRequestFromFlags(*flags);
            ASSERT_TRUE(request);
            // Only the kind and id are compared, as several commands can share a kind: connect and
            // play both open a remote desktop.
            EXPECT_EQ(request->kind, type);
            EXPECT_EQ(request->peerId, u"123"_s);
        }
    }
}

// The order is file transfer, camera, RDP, tunnel, terminal, and remote desktop when no mark is
// set. A request with several marks therefore still has one definite kind.
TEST(Links, ConnectRequestsPickTheirKindInAFixedOrder)
{
    struct Case {
        // The fields are not in order of precedence: rdp follows tunnel here, yet tunnel and rdp
        // together give rdp.
        bool fileTransfer, camera, tunnel, rdp, terminal;
        UriLinkType kind;
    };
    const Case cases[] = {
        {false, false, false, false, false, UriLinkType::remoteDesktop},
        {true, true, true, true, true, UriLinkType::fileTransfer},
        {false, true, true, true, true, UriLinkType::viewCamera},
        {false, false, true, false, true, UriLinkType::portForward},
        {false, false, false, true, true, UriLinkType::rdp},
        {false, false, true, true, false, UriLinkType::rdp},
        {false, false, false, false, true, UriLinkType::terminal},
    };
    for (const Case &c : cases) {
        ConnectRequest request;
        request.isFileTransfer = c.fileTransfer;
        request.isViewCamera = c.camera;
        request.isTcpTunneling = c.tunnel;
        request.isRDP = c.rdp;
        request.isTerminal = c.terminal;
        // On failure the marks print as five digits in field order, such as 00110 for tunnel with
        // rdp.
        EXPECT_EQ(request.kind(), c.kind)
            << c.fileTransfer << c.camera << c.tunnel << c.rdp << c.terminal;
    }
}

// A value that toCall() writes under one name and fromCall() reads under another would be lost
// silently; comparing both ends reveals it.
TEST(Links, TheConnectCallCarriesEveryValueThrough)
{
    ConnectRequest request;
    request.id = u"123"_s;
    request.isViewCamera = true;
    request.password = u"pw"_s;
    request.isSharedPassword = true;
    request.connToken = u"tok"_s;
    request.loginMethod = u"request-approval"_s;
    request.forceRelay = true;
    const ConnectRequest back = ConnectRequest::fromCall(request.toCall());
    EXPECT_EQ(back.id, request.id);
    EXPECT_EQ(back.kind(), UriLinkType::viewCamera);
    EXPECT_EQ(back.password, request.password);
    // Comparing with an optional true fails for a lost value as well as for false.
    EXPECT_EQ(back.isSharedPassword, std::optional<bool>(true));
    EXPECT_EQ(back.connToken, request.connToken);
    EXPECT_EQ(back.loginMethod, request.loginMethod);
    EXPECT_TRUE(back.forceRelay);

    // Only the id is usable here: the password is a number instead of text, and the other values
    // are absent.
    const ConnectRequest empty = ConnectRequest::fromCall({{u"id"_s, u"9"_s}, {u"password"_s, 5}});
    EXPECT_EQ(empty.kind(), UriLinkType::remoteDesktop);
    EXPECT_FALSE(empty.password) << "a mistyped value reads as absent";
    EXPECT_FALSE(empty.isSharedPassword);
    // The missing token must stay absent in the session too, not turn into an empty text.
    EXPECT_FALSE(empty.session().connToken);
}
