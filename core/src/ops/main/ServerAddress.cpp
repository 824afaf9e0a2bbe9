/*
 * Judges the text of a server address by its form alone, without looking anything up. A leading
 * bracket sends it down the IPv6 path; otherwise the first colon splits host from port. IPv4 has
 * no check of its own: digits and dots pass as a host name.
 */
#include "ServerAddress.h"

#include <charconv>

namespace quorvane::core {

namespace {

bool isHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.')
        return false;
    // Length of the current label. A dot met while it is 0 follows another dot, so "a..b" is
    // refused.
    std::size_t label = 0;
    for (const char c : host) {
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        const bool ok = c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9');
        if (!ok || ++label > 63)
            return false;
    }
    return true;
}

bool isIpv6(std::string_view host)
{
    if (host.size() < 2 || host.size() > 41)
        return false;
    for (const char c : host) {
        const bool ok = c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')
            || (c >= 'A' && c <= 'F');
        if (!ok)
            return false;
    }
    return host.find(':') != std::string_view::npos;
}

bool isPort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The end test refuses trailing text such as "80x"; empty text and numbers too large for an
    // int fail through the error code.
    return error == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

} // namespace

bool isServerAddress(std::string_view server)
{
    if (server.starts_with('[')) {
        const std::size_t close = server.find(']');
        if (close == std::string_view::npos || !isIpv6(server.substr(1, close - 1)))
            return false;
        const std::string_view rest = server.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
    }
    const std::size_t colon = server.find(':');
    if (colon == std::string_view::npos)
        return isHostName(server);
    // IPv6 without brackets fails here: "::1" leaves an empty host.
    return isHostName(server.substr(0, colon)) && isPort(server.substr(colon + 1));
}

} // namespace quorvane::core
