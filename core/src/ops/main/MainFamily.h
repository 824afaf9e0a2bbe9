/// The main family's parts, each registering the handlers of one group of operations.
#pragma once

namespace quorvane::core {

class Core;

void registerOptionOps(Core &core); // local, global, peer, user-default, build-in options
void registerEnvironmentOps(Core &core); // common values and the process environment
void registerIdentityOps(Core &core); // start-up, names, ID and UUID
void registerServiceOps(Core &core); // servers, service status, one-time password, theme
void registerAccountAuthOps(Core &core); // sign-in through an external provider
void registerCacheOps(Core &core); // address-book and group caches
void registerPeerOps(Core &core); // peer records and recent sessions
void registerHttpOps(Core &core); // HTTP requests made through the core
void registerDeviceOps(Core &core); // input source, screens, pointer, rendering, devices

} // namespace quorvane::core
