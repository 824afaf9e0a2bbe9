/*
 * Pure functions behind the connection-manager window: they take plain values or a client record
 * and return sizes, texts or a choice, and keep no state. Label keys are returned untranslated,
 * while the header status is translated through the function passed in. The avatar choice works on
 * the text alone and loads nothing.
 */
#include "CmWindowRules.h"

#include <QUrl>

#include "common/Formatting.h"
#include "models/cm/Client.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCmClientPageWidth = 300;
constexpr int kCmWideWidth = 700;
constexpr int kCmMaxShortfall = 50;

/// The host of an address, or the text itself when it is a bare host.
QString cmHostOf(const QString &address)
{
    // A bare host such as "Example.com" gets a scheme from fromUserInput, so it and a full address
    // with a port both reduce to "example.com".
    const QString text = address.trimmed();
    const QUrl url = QUrl::fromUserInput(text);
    return (url.isValid() ? url.host() : text).toLower();
}

} // namespace

CmWidthSplit cmWidthSplit(int width)
{
    // Example: 680 is 20 short of 700, giving a client page of 280 and a side page of 400; 270 is
    // 30 short of 300, giving 270 and no side page.
    int shortfall = width > kCmClientPageWidth ? kCmWideWidth - width : kCmClientPageWidth - width;
    // A width of 600 would be 100 short, beyond the limit, so the client page stays 300 and the
    // side page gets the other 300. A width above 700 gives a negative value, and the side page
    // takes the surplus.
    if (shortfall < 0 || shortfall > kCmMaxShortfall)
        shortfall = 0;
    const int client = kCmClientPageWidth - shortfall;
    return {client, width > kCmClientPageWidth ? width - client : 0};
}

QString cmClientKindKey(const Client &client)
{
    switch (client.type_()) {
    case ClientType::terminal:
        return u"Terminal"_s;
    case ClientType::file:
        return u"Transfer file"_s;
    case ClientType::camera:
        return u"View camera"_s;
    case ClientType::portForward:
        return u"Port Forward: "_s;
    case ClientType::remote:
        break;
    }
    return {};
}

QString cmHeaderStatus(const Client &client, std::chrono::seconds connected,
    const std::function<QString(const QString &)> &translate)
{
    // Tested before the disconnected flag, so a client that was never accepted keeps the request
    // text even after it has gone.
    if (!client.authorized)
        return translate(u"Request access to your device"_s) + u"..."_s;
    return translate(client.disconnected ? u"Disconnected"_s : u"Connected"_s) + u" "_s
        + formatDurationToTime(connected);
}

CmAvatarSource cmAvatarSource(const QString &avatar, const QString &accountServer)
{
    const QString text = avatar.trimmed();
    if (text.startsWith("data:image/"_L1)) {
        if (text.size() > kMaxAvatarTextLength || text.indexOf(u',') < 0)
            return CmAvatarSource::initial;
        return CmAvatarSource::dataImage;
    }
    if (!text.startsWith("https://"_L1, Qt::CaseInsensitive)
        && !text.startsWith("http://"_L1, Qt::CaseInsensitive))
        return CmAvatarSource::initial;
    const QUrl url(text, QUrl::StrictMode);
    // An empty server text stays empty here and is refused below, so without an account server no
    // web avatar is shown.
    const QString server = accountServer.trimmed().isEmpty() ? QString() : cmHostOf(accountServer);
    if (!url.isValid() || url.host().isEmpty() || server.isEmpty()
        || url.host().toLower() != server)
        return CmAvatarSource::initial;
    return CmAvatarSource::web;
}

QString cmAvatarInitial(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    // A character outside the basic plane is two code units: keep it whole.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}
