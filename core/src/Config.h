/// The stand-in core's settings, so tests and the demo can choose build flags, failures and the
/// demo peer's behaviour. A setting "some-name" is read, in this order, from a test override,
/// the environment variable QUORVANE_SOME_NAME, and the JSON object in the file named by
/// QUORVANE_CONFIG.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quorvane::core {

class Config
{
public:
    Config();

    std::optional<std::string> value(const std::string &name) const;
    std::string text(const std::string &name, const std::string &fallback = {}) const;
    /// "1", "y", "yes", "true" and "on" (any case) are true.
    bool flag(const std::string &name) const;
    long long number(const std::string &name, long long fallback) const;

    /// Test overrides; an empty value removes the override.
    void set(const std::string &name, const std::string &value);
    void clearOverrides();

    /// The folder of the persistent stores (QUORVANE_DATA_DIR, else the user's config folder).
    std::string dataDir() const;

    /// The settings of a config file's text, a JSON object (values that are not texts in their
    /// JSON form); nothing when the text is not one.
    static std::optional<std::map<std::string, std::string>> settingsFromText(
        const std::string &text);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_file; // read once at start
    std::map<std::string, std::string> m_overrides; // guarded by m_mutex
};

} // namespace quorvane::core
