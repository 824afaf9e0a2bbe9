/*
 * Holds the fixed table that ties each permission's core name to a client field, a label and an
 * icon, and reads it in two ways: a lookup by name and a filter by client kind. The filter walks
 * the table from front to back, so the order of its rows is the order of the tiles.
 */
#include "CmPermissions.h"

#include "common/Logging.h"
#include "models/cm/Client.h"

namespace cmpermissions {

const QList<CmPermission> &all()
{
    // Built on the first call and then kept for the whole run, which is why find() can hand out
    // pointers into it.
    static const QList<CmPermission> permissions = {
        {"keyboard", &Client::keyboard, "Enable keyboard/mouse", "keyboard.svg"},
        {"clipboard", &Client::clipboard, "Enable clipboard", "clipboard.svg"},
        {"audio", &Client::audio, "Enable audio", "audio.svg"},
        {"file", &Client::file, "Enable file copy and paste", "file.svg"},
        {"restart", &Client::restart, "Enable remote restart", "restart.svg"},
        {"recording", &Client::recording, "Enable recording session", "recording.svg"},
        {"block_input", &Client::blockInput, "Enable blocking user input", "block_input.svg"},
        {"privacy_mode", &Client::privacyMode, "Enable privacy mode", "privacy_mode.svg"},
    };
    return permissions;
}

const CmPermission *find(const QString &name)
{
    for (const CmPermission &permission : all()) {
        if (name == QLatin1StringView(permission.name))
            return &permission;
    }
    qCWarning(lcCm).noquote() << "no permission is named" << name;
    return nullptr;
}

QList<CmPermission> shownFor(const Client &client, bool privacyModeSupported)
{
    QList<CmPermission> shown;
    for (const CmPermission &permission : all()) {
        const QLatin1StringView name(permission.name);
        // A camera client gets two entries whatever the flag says; any other client gets eight, or
        // seven without privacy mode support.
        const bool show = client.type_() == ClientType::camera
            ? name == QLatin1StringView("audio") || name == QLatin1StringView("recording")
            : name != QLatin1StringView("privacy_mode") || privacyModeSupported;
        if (show)
            shown.append(permission);
    }
    return shown;
}

} // namespace cmpermissions
