/*
 * Resolves settings from three layers: overrides, the environment and a config file. The file is
 * parsed once in the constructor and not changed afterwards, so it is read without a lock, while
 * the overrides can change at run time and are guarded by the mutex. The text, flag, number and
 * folder readers all go through the same layered lookup, which runs afresh on each request.
 */
#include "Config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CoreLog.h"

namespace quorvane::core {

namespace {

// "call-log" becomes QUORVANE_CALL_LOG. The cast matters because toupper is undefined for negative
// char values.
std::string environmentName(const std::string &name)
{
    std::string env = "QUORVANE_";
    for (char c : name)
        env += c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
    return env;
}

} // namespace

Config::Config()
{
    const char *path = std::getenv("QUORVANE_CONFIG");
    // On this and the two failures below the file layer stays empty, and the other layers still
    // work.
    if (!path || !*path)
        return;
    std::ifstream file(path);
    if (!file) {
        logLine(std::string("cannot read the config file ") + path);
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto settings = settingsFromText(text.str());
    if (!settings) {
        logLine(std::string("the config file ") + path + " is not a JSON object");
        return;
    }
    m_file = std::move(*settings);
}

std::optional<std::map<std::string, std::string>> Config::settingsFromText(const std::string &text)
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the same check as a list or a number.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    std::map<std::string, std::string> settings;
    for (const auto &[key, value] : json.items())
        settings[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return settings;
}

std::optional<std::string> Config::value(const std::string &name) const
{
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_overrides.find(name); it != m_overrides.end())
            return it->second;
    }
    // An empty variable counts as unset and lets the file decide. An empty text in the file,
    // however, is a value, so text() returns it and not the fallback.
    if (const char *env = std::getenv(environmentName(name).c_str()); env && *env)
        return std::string(env);
    if (auto it = m_file.find(name); it != m_file.end())
        return it->second;
    return std::nullopt;
}

std::string Config::text(const std::string &name, const std::string &fallback) const
{
    return value(name).value_or(fallback);
}

bool Config::flag(const std::string &name) const
{
    std::string v = text(name);
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    return v == "1" || v == "y" || v == "yes" || v == "true" || v == "on";
}

long long Config::number(const std::string &name, long long fallback) const
{
    const auto v = value(name);
    if (!v)
        return fallback;
    try {
        // Leading digits are enough: "12ms" gives 12. Text without a number, or one out of range,
        // throws and gives the fallback.
        return std::stoll(*v);
    } catch (...) {
        return fallback;
    }
}

void Config::set(const std::string &name, const std::string &value)
{
    std::lock_guard lock(m_mutex);
    // Removing the override uncovers the environment or file value again; an override can
    // therefore not blank a setting.
    if (value.empty())
        m_overrides.erase(name);
    else
        m_overrides[name] = value;
}

void Config::clearOverrides()
{
    std::lock_guard lock(m_mutex);
    m_overrides.clear();
}

std::string Config::dataDir() const
{
    if (auto dir = value("data-dir"))
        return *dir;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/Velthar/core";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/Velthar/core";
    // Relative to the working directory, for a process with neither variable set.
    return ".velthar-core";
}

} // namespace quorvane::core
