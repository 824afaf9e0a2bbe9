/// Links of the application's URL scheme ("velthar://connect/123456789?password=…") and the
/// command-line flags ("--connect 123456789 --password …") a link becomes; the flags become one
/// request to open one session. Links are outside input: every peer id is checked before use.
#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "common/WindowKinds.h"

/// The URL scheme of the application's links, which its desktop entry registers.
inline constexpr QLatin1StringView kLinkScheme("velthar");

/// The kind of session a link or a set of flags asks for, by index.
enum class UriLinkType { remoteDesktop, fileTransfer, viewCamera, portForward, rdp, terminal };

/// What a link kind opens, from the one table of link kinds: a new kind is a member above and a
/// row there, and links, flags and the connect helper follow.
struct UriLinkKind {
    UriLinkType type;
    const char *name; ///< the member's name
    WindowType window; ///< the session window it runs in
    bool isRdp; ///< the port-forward window runs it as a tunnel to the remote desktop
    /// The link commands, which are also its flags without their "--"; the first is the kind's
    /// own, a second (or none) another name for it.
    std::array<const char *, 2> commands;
};

/// The row of a link kind.
const UriLinkKind &uriLinkKind(UriLinkType type);
/// "UriLinkType.remoteDesktop".
QString toString(UriLinkType type);

/// A URI split into its parts. The authority stays text: a numeric authority is a peer id, never
/// an address. User part, authority, path and query are percent-decoded; "+" stays "+" (keys use
/// it).
struct UriParts {
    QString scheme;
    /// What stands before an '@' in the authority ("user:password"); empty without one.
    QString userInfo;
    QString authority;
    QString path;
    /// In order; names with their ASCII letters lower-cased (no other folding: "\u212Aey" is
    /// not "key"), values as given.
    QList<QPair<QString, QString>> query;
};

/// The parts of an absolute URI; none for a text that is no URI (no scheme, a blank or control
/// character, a broken percent escape).
std::optional<UriParts> parseUri(const QString &text);

/// Whether links with this command ("password", "config", in any case) carry a secret in their
/// path; they open no session, and logs never show that path.
bool isSecretLinkCommand(QStringView command);

/// The flags a link asks for: the empty list for a bare link (bring the window to the front), or
/// none when it asks for nothing a window can do (also a link with a user part).
std::optional<QStringList> urlLinkToCmdArgs(const UriParts &uri);

/// One session that a set of flags asks for.
struct LinkRequest {
    UriLinkType kind = UriLinkType::remoteDesktop;
    QString peerId;
    std::optional<QString> password;
    std::optional<QString> switchUuid;
    bool forceRelay = false;
    /// "request-approval" when the flags ask for it (the password is then dropped), else empty.
    QString loginMethod;
    /// "--terminal-admin" was among the flags: the core's "IS_TERMINAL_ADMIN" is to be set.
    bool terminalAdmin = false;

    bool operator==(const LinkRequest &) const = default;
};

/// The session a list of flags asks for. A kind flag ("--connect", "--play", "--file-transfer",
/// "--view-camera", "--port-forward", "--rdp", "--terminal", "--terminal-admin") takes the next
/// element as the peer id, and a later kind flag replaces an earlier one. "--password" and
/// "--switch_uuid" take the next element; "--request-approval" and "--relay" take none; other
/// elements are skipped. None, with `refusal` saying why, without a kind, without an id, when a
/// flag that needs a value stands last, or when the peer id is not acceptable.
std::optional<LinkRequest> linkRequestFromFlags(
    const QStringList &flags, QString *refusal = nullptr);

/// Whether a peer id from outside may open a session: not empty, not too long, not starting with
/// "-", and free of control characters, blanks and separators. A relay suffix ("/r", "/r@server")
/// and a "?key=" part are allowed.
bool isAcceptablePeerId(const QString &id);

/// The peer id as it may appear in a log line: a "?key=" part is left out.
QString peerIdForLog(const QString &id);
/// The peer id as a tab or a title shows it: without its "?key=" part.
QString peerIdForDisplay(const QString &id);
/// A link as it may appear in a log line: without its user part and query, the path without a
/// "?key=" part, and without the path of the "password" and "config" links, which may carry
/// secrets.
QString linkForLog(const QString &link);
