/// The connection-manager window's rules that need no window: how its width splits between the
/// side page and the client's page, what a client's header says, and which avatar a visitor's
/// record may show.
#pragma once

#include <chrono>
#include <functional>

#include <QString>

struct Client;

/// The client page and, left of it, the side page (0 wide: none).
struct CmWidthSplit {
    int clientWidth = 0;
    int sideWidth = 0;

    bool operator==(const CmWidthSplit &) const = default;
};

/// A window up to 50 pixels narrower than 300 or 700 narrows the client page and keeps a side
/// page of 400; any other width keeps the client page at 300. Only a window wider than 300 has
/// a side page.
CmWidthSplit cmWidthSplit(int width);

/// The text key of a client's kind under its name ("Terminal", "Transfer file", "View camera",
/// "Port Forward: "), empty for a remote desktop; `portForward` follows the last one.
QString cmClientKindKey(const Client &client);

/// The header's status: "Connected" or "Disconnected" with the running time for an accepted
/// client, "Request access to your device" for a pending one; `translate` gives each key's text.
QString cmHeaderStatus(const Client &client, std::chrono::seconds connected,
    const std::function<QString(const QString &)> &translate);

/// What a visitor's avatar text may show.
enum class CmAvatarSource { initial, dataImage, web };

/// The longest avatar text decoded (about 2 MiB of picture).
constexpr qsizetype kMaxAvatarTextLength = 2 * 1024 * 1024 * 4 / 3 + 64;

/// A "data:image/" text with a comma within the size cap shows its picture; a web address only
/// from the account server's host (`accountServer`, an address or a bare host; none when empty),
/// so a visitor cannot make this machine fetch from an address of its choosing; everything
/// else shows the initial.
CmAvatarSource cmAvatarSource(const QString &avatar, const QString &accountServer);

/// The initial shown without a picture: the name's first character, "?" for an empty name.
QString cmAvatarInitial(const QString &name);
