/*
 * Takes a link apart, turns its parts into command-line flags, and turns flags into a request for
 * one session. The order is parseUri, urlLinkToCmdArgs, linkRequestFromFlags; the peer id is
 * checked only in the last, so an id in the flags is still unchecked. One constant table of link
 * kinds serves both ends: its commands are matched in links and, behind "--", in flags. The log
 * and display functions shorten ids and links for showing and play no part in opening a session.
 */
#include "Links.h"

#include <array>

#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

/// Ids are short; anything longer is not one.
constexpr qsizetype kMaxPeerIdLength = 512;

// A row's position must equal its type's enum value. rdp shares the port-forward window and is
// told apart by isRdp alone; a null command means the kind has no second name.
constexpr std::array<UriLinkKind, 6> kLinkKinds = {{
    {UriLinkType::remoteDesktop, "remoteDesktop", WindowType::RemoteDesktop, false,
        {"connect", "play"}},
    {UriLinkType::fileTransfer, "fileTransfer", WindowType::FileTransfer, false,
        {"file-transfer", nullptr}},
    {UriLinkType::viewCamera, "viewCamera", WindowType::ViewCamera, false,
        {"view-camera", nullptr}},
    {UriLinkType::portForward, "portForward", WindowType::PortForward, false,
        {"port-forward", nullptr}},
    {UriLinkType::rdp, "rdp", WindowType::PortForward, true, {"rdp", nullptr}},
    {UriLinkType::terminal, "terminal", WindowType::Terminal, false,
        {"terminal", "terminal-admin"}},
}};

// uriLinkKind indexes the table by enum value, so rows out of order would hand out another kind's
// data. Evaluated at compile time, this stops the build instead.
constexpr bool rowsInIndexOrder()
{
    for (std::size_t i = 0; i < kLinkKinds.size(); ++i) {
        if (std::size_t(kLinkKinds[i].type) != i)
            return false;
    }
    return true;
}
static_assert(rowsInIndexOrder(), "one row per link kind, in index order");

/// The kind a link command or a flag without its "--" names.
const UriLinkKind *kindNamed(QStringView name)
{
    for (const UriLinkKind &kind : kLinkKinds) {
        for (const char *command : kind.commands) {
            // The null test matters for an empty name, as from the flag "--": a null command makes
            // an empty view, which would equal it and select fileTransfer. The comparison is
            // case-sensitive, so links lower-case their command first.
            if (command && name == QLatin1StringView(command))
                return &kind;
        }
    }
    return nullptr;
}

bool isSchemeChar(QChar c, bool first)
{
    // isLetter() and isDigit() also accept characters of other scripts, so everything outside
    // ASCII is ruled out first.
    if (c.unicode() >= 0x80)
        return false;
    if (c.isLetter())
        return true;
    return !first && (c.isDigit() || c == u'+' || c == u'-' || c == u'.');
}

/// Percent-decodes `text` as UTF-8; none for a broken escape or bytes that are no UTF-8.
std::optional<QString> decodePercent(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    // fromPercentEncoding() reports no error for a malformed escape such as "%4" or "%zz", so
    // these have to be found beforehand.
    static const QRegularExpression brokenEscape(u"%(?![0-9A-Fa-f]{2})"_s);
    if (brokenEscape.match(text).hasMatch())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is turned into a QString; naming the type here makes
    // sure that has happened before hasError() is asked.
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

/// Characters no part of a peer id may hold: controls, invisible formatting, blanks.
bool isInvisibleOrBlank(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // A QChar is one UTF-16 unit, so a character beyond U+FFFF is seen as two surrogates and
    // counts as unfit too.
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c.isSpace();
    }
}

/// Separators between values elsewhere in the program (peer lists are joined with ","), quotes
/// and characters with a meaning of their own in ids and command lines.
bool isSeparator(QChar c, bool inKey)
{
    static const QString kAlways = u",;\"'<>\\|`{}#&%"_s;
    // The "?key=" part itself begins with "?" and contains "=", so both have to be allowed from
    // there on.
    static const QString kOutsideKey = u"?="_s;
    return kAlways.contains(c) || (!inKey && kOutsideKey.contains(c));
}

/// The text with invisible characters and blanks written as \uXXXX, for log lines.
QString printable(const QString &text)
{
    QString shown;
    for (QChar c : text) {
        if (isInvisibleOrBlank(c))
            shown += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

/// ASCII letters lower-cased and nothing else: other case mappings turn look-alikes
/// ("\u212A", the Kelvin sign) into the names that are looked for.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

// The result is a view into `uri`, valid only while its query is unchanged. `present` tells a name
// with an empty value from one that is missing, as both give an empty view.
QStringView valueOf(const UriParts &uri, QLatin1StringView name, bool *present = nullptr)
{
    // The last occurrence of a name counts.
    for (auto it = uri.query.crbegin(); it != uri.query.crend(); ++it) {
        if (it->first == name) {
            if (present)
                *present = true;
            return it->second;
        }
    }
    if (present)
        *present = false;
    return {};
}

} // namespace

const UriLinkKind &uriLinkKind(UriLinkType type)
{
    return kLinkKinds.at(std::size_t(type));
}

QString toString(UriLinkType type)
{
    return u"UriLinkType."_s + QLatin1StringView(uriLinkKind(type).name);
}

std::optional<UriParts> parseUri(const QString &text)
{
    for (QChar c : text) {
        // This sees the text before decoding, so "%20" passes here; a blank that it puts into a
        // peer id is met later by isAcceptablePeerId.
        if (c.category() == QChar::Other_Control || c.isSpace())
            return std::nullopt;
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1)
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0))
            return std::nullopt;
    }
    UriParts uri;
    uri.scheme = text.left(colon).toLower();
    QStringView rest = QStringView(text).mid(colon + 1);
    // The cuts run from the back: the fragment first, as it may contain "?", then the query, as it
    // may contain "/" or "@". Only then can the authority be looked for.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest = rest.left(hash);
    QStringView query;
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
    }
    QStringView authority;
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        authority = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QStringView() : rest.mid(slash);
    }
    QStringView userInfo;
    // The authority already ends at the first "/", so the "@" of a relay path such as "123/r@host"
    // stays in the path and makes no user part.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        userInfo = authority.left(at);
        authority = authority.mid(at + 1);
    }
    // Decoding waits until the parts are separated, so an escaped delimiter stays data: "a%2Fb" is
    // the authority "a/b", not "a" with a path.
    const auto decodedUserInfo = decodePercent(userInfo);
    const auto decodedAuthority = decodePercent(authority);
    const auto decodedPath = decodePercent(rest);
    if (!decodedUserInfo || !decodedAuthority || !decodedPath)
        return std::nullopt;
    uri.userInfo = *decodedUserInfo;
    uri.authority = *decodedAuthority;
    uri.path = *decodedPath;
    for (QStringView item : query.split(u'&', Qt::SkipEmptyParts)) {
        // Only the first "=" divides, so "key=ab==" has the value "ab==". An item without "=" is a
        // name with an empty value, which is enough for "relay".
        const qsizetype equals = item.indexOf(u'=');
        const auto name = decodePercent(equals < 0 ? item : item.left(equals));
        const auto value = decodePercent(equals < 0 ? QStringView() : item.mid(equals + 1));
        if (!name || !value)
            return std::nullopt;
        uri.query.append({asciiLower(*name), *value});
    }
    return uri;
}

bool isSecretLinkCommand(QStringView command)
{
    return command.compare("password"_L1, Qt::CaseInsensitive) == 0
        || command.compare("config"_L1, Qt::CaseInsensitive) == 0;
}

std::optional<QStringList> urlLinkToCmdArgs(const UriParts &uri)
{
    const QString &authority = uri.authority;
    const QString &path = uri.path;
    // A user part is no form of these links; where it stood, what follows is not the peer's.
    if (!uri.userInfo.isEmpty())
        return std::nullopt;
    if (authority.isEmpty()
        && std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c == u'/'; }))
        return QStringList();

    // Commands are matched without regard to case; a peer id keeps its case.
    const QString command = asciiLower(authority);
    QString flag;
    QString id;
    // The tests go from reserved words to peer ids. A command word is therefore never taken as an
    // id: "connect" without a path is refused, not treated as a peer of that name.
    if (command == "connection"_L1 && path.startsWith("/new/"_L1)) {
        flag = u"--connect"_s;
        id = path.mid(5);
    } else if (isSecretLinkCommand(command)) {
        return std::nullopt;
    } else if (kindNamed(command)) {
        // The path must hold the slash and at least one character after it, as the id is what
        // follows the slash.
        if (path.size() < 2)
            return std::nullopt;
        flag = u"--"_s + command;
        id = path.mid(1);
    } else if (authority.size() < 3) {
        return std::nullopt;
    } else if (path.size() < 2 || path == "/r"_L1 || path.startsWith("/r@"_L1)) {
        // The peer id itself; a relay path and its server stay part of it.
        flag = u"--connect"_s;
        // "123456789/r@host" is kept whole, while a lone trailing slash is dropped. Other paths
        // after an id are refused.
        id = path.size() > 1 ? authority + path : authority;
    } else {
        return std::nullopt;
    }

    bool hasPassword = false;
    bool hasKey = false;
    bool hasSwitchUuid = false;
    bool hasRelay = false;
    const QString password = valueOf(uri, "password"_L1, &hasPassword).toString();
    const QString key = valueOf(uri, "key"_L1, &hasKey).toString();
    const QString switchUuid = valueOf(uri, "switch_uuid"_L1, &hasSwitchUuid).toString();
    valueOf(uri, "relay"_L1, &hasRelay);
    const bool requestApproval = valueOf(uri, "request-approval"_L1) == u"true";
    // The key travels inside the id from here on, as in "123456789?key=abc". An empty id is left
    // empty so that the test below still refuses it.
    if (hasKey && !id.isEmpty())
        id += u"?key="_s + key;
    if (flag.isEmpty() || id.isEmpty())
        return std::nullopt;

    QStringList flags {flag, id};
    // An empty password that was given is still passed on; one given along with a request for
    // approval is not.
    if (hasPassword && !requestApproval)
        flags << u"--password"_s << password;
    if (requestApproval)
        flags << u"--request-approval"_s;
    if (hasSwitchUuid)
        flags << u"--switch_uuid"_s << switchUuid;
    if (hasRelay)
        flags << u"--relay"_s;
    return flags;
}

std::optional<LinkRequest> linkRequestFromFlags(const QStringList &flags, QString *refusal)
{
    auto refuse = [refusal](const QString &why) -> std::optional<LinkRequest> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    LinkRequest request;
    bool hasKind = false;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        const QString &flag = flags[i];
        const UriLinkKind *kind
            = flag.startsWith("--"_L1) ? kindNamed(QStringView(flag).mid(2)) : nullptr;
        const bool takesValue = kind || flag == "--password"_L1 || flag == "--switch_uuid"_L1;
        if (!takesValue) {
            if (flag == "--request-approval"_L1)
                request.loginMethod = u"request-approval"_s;
            else if (flag == "--relay"_L1)
                request.forceRelay = true;
            continue;
        }
        // Never read past the end: a value flag that stands last makes the request unclear.
        if (i + 1 >= flags.size())
            return refuse(flag + u" has no value"_s);
        // The next element is taken whatever it looks like, so a password "--relay" stays a
        // password and does not set forceRelay.
        const QString &value = flags[++i];
        if (kind) {
            request.kind = kind->type;
            request.peerId = value;
            request.terminalAdmin = request.terminalAdmin || flag == "--terminal-admin"_L1;
            hasKind = true;
        } else if (flag == "--password"_L1) {
            request.password = value;
        } else {
            request.switchUuid = value;
        }
    }
    // Done after the loop because the flags may come in any order; the password may follow the
    // request for approval.
    if (!request.loginMethod.isEmpty())
        request.password.reset();
    if (!hasKind)
        return refuse(u"no session kind"_s);
    if (request.peerId.isEmpty())
        return refuse(u"no peer id"_s);
    if (!isAcceptablePeerId(request.peerId))
        return refuse(
            u"the peer id \"%1\" is not acceptable: empty, too long, starting with \"-\", or "
            "holding a control character, a blank or a separator"_s.arg(
                printable(peerIdForLog(request.peerId))));
    return request;
}

bool isAcceptablePeerId(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxPeerIdLength || id.startsWith(u'-'))
        return false;
    // In "12=3?key=ab=" the first "=" makes the id unacceptable while the last one is allowed. An
    // id that begins with "?key=" names no peer.
    const qsizetype keyAt = id.indexOf("?key="_L1);
    if (keyAt == 0)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const bool inKey = keyAt >= 0 && i >= keyAt;
        if (isInvisibleOrBlank(id[i]) || isSeparator(id[i], inKey))
            return false;
    }
    return true;
}

QString peerIdForLog(const QString &id)
{
    // Cuts at the first "?" and leaves a mark, so "123?key=abc" is logged as "123?…" and a reader
    // sees that something was left out.
    const qsizetype question = id.indexOf(u'?');
    return question < 0 ? id : id.left(question) + u"?…"_s;
}

QString peerIdForDisplay(const QString &id)
{
    // The same cut without the mark, since a title should show only the id.
    const qsizetype question = id.indexOf(u'?');
    return question < 0 ? id : id.left(question);
}

QString linkForLog(const QString &link)
{
    // A text that does not parse is not quoted, as its parts cannot be told apart. The authority
    // is shortened as well as the path: "123%3Fkey=abc" decodes to an authority that itself holds
    // a key.
    const auto uri = parseUri(link);
    if (!uri)
        return u"(not a link)"_s;
    // NB: the parts are decoded, so nothing after them may be trusted to end them.
    return uri->scheme + u"://"_s + (uri->userInfo.isEmpty() ? QString() : u"***@"_s)
        + peerIdForLog(uri->authority)
        + (isSecretLinkCommand(uri->authority) ? QString() : peerIdForLog(uri->path))
        + (uri->query.isEmpty() ? QString() : u"?…"_s);
}
