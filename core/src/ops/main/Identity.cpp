#include "Identity.h"

#include <cstring>

#include "Core.h"
#include "SecureRandom.h"

namespace quorvane::core {

namespace {

/// The stored value of `key`, made by `make` under the store's lock when there is none, so two
/// windows asking at once agree.
std::string storedOrMade(Core &core, const std::string &key, std::string (*make)())
{
    std::string value;
    core.store("identity")->update(key, [&](const std::string &current) {
        value = current.empty() ? make() : current;
        return value;
    });
    return value;
}

std::string newId()
{
    return secureRandomText(1, "123456789") + secureRandomText(8, "0123456789");
}

std::string newUuid()
{
    Uuid uuid;
    const auto bytes = secureRandomBytes(uuid.bytes.size());
    std::memcpy(uuid.bytes.data(), bytes.data(), bytes.size());
    uuid.bytes[6] = uint8_t((uuid.bytes[6] & 0x0F) | 0x40); // version 4
    uuid.bytes[8] = uint8_t((uuid.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid.toString();
}

} // namespace

std::string myId(Core &core)
{
    if (auto id = core.config().value("my-id"))
        return *id;
    return storedOrMade(core, "id", newId);
}

std::string machineUuid(Core &core)
{
    return storedOrMade(core, "uuid", newUuid);
}

std::string deviceName(Core &core)
{
    const std::string name = core.store("identity")->get("device-name");
    return name.empty() ? "unknown" : name;
}

std::string appName(Core &core)
{
    return core.config().text("app-name", "Velthar");
}

} // namespace quorvane::core
