#include "Links.h"

#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The name of each kind, on the command line (with "--") and as a link authority.
constexpr std::array<std::pair<const char *, LinkRequest::Kind>, 8> kKinds = {{
    {"connect", LinkRequest::Kind::Connect},
    {"play", LinkRequest::Kind::Play},
    {"file-transfer", LinkRequest::Kind::FileTransfer},
    {"view-camera", LinkRequest::Kind::ViewCamera},
    {"port-forward", LinkRequest::Kind::PortForward},
    {"rdp", LinkRequest::Kind::Rdp},
    {"terminal", LinkRequest::Kind::Terminal},
    {"terminal-admin", LinkRequest::Kind::TerminalAdmin},
}};

std::optional<LinkRequest::Kind> kindNamed(const QString &name)
{
    for (const auto &[text, kind] : kKinds) {
        if (name == QLatin1StringView(text))
            return kind;
    }
    return std::nullopt;
}

bool isPeerId(const QString &text)
{
    return !text.isEmpty() && !text.startsWith(u'-');
}

} // namespace

std::optional<LinkRequest> parseCommandLineLink(const QStringList &arguments, const QString &uriPrefix)
{
    if (!arguments.isEmpty() && !uriPrefix.isEmpty() && arguments.first().startsWith(uriPrefix))
        return parseUriLink(arguments.first(), uriPrefix);

    std::optional<LinkRequest> request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (!request) {
            const auto kind = argument.startsWith("--"_L1) ? kindNamed(argument.mid(2)) : std::nullopt;
            if (kind && hasValue && isPeerId(arguments[i + 1])) {
                request.emplace();
                request->kind = *kind;
                request->peerId = arguments[++i];
            }
            continue;
        }
        if (argument == "--password"_L1 && hasValue)
            request->password = arguments[++i];
        else if (argument == "--switch_uuid"_L1 && hasValue)
            request->switchUuid = arguments[++i];
        else if (argument == "--relay"_L1)
            request->forceRelay = true;
        else if (argument == "--request-approval"_L1)
            request->requestApproval = true;
    }
    return request;
}

std::optional<LinkRequest> parseUriLink(const QString &url, const QString &uriPrefix)
{
    if (uriPrefix.isEmpty() || !url.startsWith(uriPrefix))
        return std::nullopt;
    const QUrl link(url);
    if (!link.isValid())
        return std::nullopt;
    const QString authority = link.host().isEmpty() ? link.authority() : link.host();
    const QString path = link.path();
    if (authority.isEmpty() || authority == "config"_L1 || authority == "password"_L1)
        return std::nullopt;

    LinkRequest request;
    if (authority == "connection"_L1) {
        if (!path.startsWith("/new/"_L1))
            return std::nullopt;
        request.peerId = path.mid(5);
    } else if (const auto kind = kindNamed(authority)) {
        request.kind = *kind;
        request.peerId = path.mid(1);
    } else {
        // The peer id itself is the authority; a relay path stays part of it.
        request.peerId = authority;
        if (path == "/r"_L1 || path.startsWith("/r@"_L1))
            request.peerId += path;
    }
    if (!isPeerId(request.peerId))
        return std::nullopt;

    const QUrlQuery query(link);
    if (query.hasQueryItem(u"password"_s))
        request.password = query.queryItemValue(u"password"_s, QUrl::FullyDecoded);
    if (query.hasQueryItem(u"key"_s))
        request.peerId += u"?key="_s + query.queryItemValue(u"key"_s, QUrl::FullyDecoded);
    request.forceRelay = query.hasQueryItem(u"relay"_s);
    request.switchUuid = query.queryItemValue(u"switch_uuid"_s, QUrl::FullyDecoded);
    request.requestApproval = query.hasQueryItem(u"request-approval"_s);
    return request;
}
