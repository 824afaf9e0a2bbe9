/*
 * Reads and edits peer records, each kept as one JSON text under the peer's id in an OptionStore.
 * Readers go through load(), which parses the current text. Writers go through change(), which
 * parses, edits and writes back inside the store's update(), so each edit starts from the latest
 * text. Both get an object from parseRecord() whatever was stored, and fields of the wrong type
 * read as empty.
 */
#include "PeerBook.h"

#include <algorithm>

#include "CoreLog.h"
#include "EpochClock.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

// The answer must be an object, because value() and operator[] with a key throw on a JSON text or
// array. Bad input parses to a discarded value, which is_object() rejects too; the next change()
// then overwrites the old text.
nlohmann::json parseRecord(const std::string &id, const std::string &text)
{
    if (text.empty())
        return nlohmann::json::object();
    auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) {
        logLine("the stored record of peer " + id + " is unreadable; reset");
        return nlohmann::json::object();
    }
    return record;
}

// On JSON that is not an object find() answers end(), so a section of the wrong type reads as
// empty texts.
std::string textIn(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// Sets or, for the empty text, removes `key` in the object `section` of the record.
void setText(
    nlohmann::json &record, const char *section, const std::string &key, const std::string &value)
{
    // A missing section appears here as null; it must become an object first, as erase() by key
    // throws on null.
    nlohmann::json &map = record[section];
    if (!map.is_object())
        map = nlohmann::json::object();
    if (value.empty())
        map.erase(key);
    else
        map[key] = value;
}

int64_t accessTime(const nlohmann::json &record)
{
    const auto it = record.find("access_time");
    return it != record.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

} // namespace

PeerBook::PeerBook(std::shared_ptr<OptionStore> store)
    : m_store(std::move(store))
{
}

nlohmann::json PeerBook::load(const std::string &id) const
{
    return parseRecord(id, m_store->get(id));
}

void PeerBook::change(const std::string &id, const std::function<void(nlohmann::json &)> &edit)
{
    m_store->update(id, [&](const std::string &text) {
        nlohmann::json record = parseRecord(id, text);
        edit(record);
        return jsonText(record);
    });
}

std::string PeerBook::option(const std::string &id, const std::string &key) const
{
    return textIn(load(id).value("options", nlohmann::json::object()), key.c_str());
}

void PeerBook::setOption(const std::string &id, const std::string &key, const std::string &value)
{
    change(id, [&](nlohmann::json &record) { setText(record, "options", key, value); });
}

std::string PeerBook::uiOption(const std::string &id, const std::string &key) const
{
    return textIn(load(id).value("ui_options", nlohmann::json::object()), key.c_str());
}

void PeerBook::setUiOption(const std::string &id, const std::string &key, const std::string &value)
{
    change(id, [&](nlohmann::json &record) { setText(record, "ui_options", key, value); });
}

nlohmann::ordered_json PeerBook::record(const std::string &id) const
{
    const nlohmann::json stored = load(id);
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    const auto storedInfo = stored.value("info", nlohmann::json::object());
    for (const char *key : {"username", "hostname", "platform"})
        info[key] = textIn(storedInfo, key);
    const auto rules = stored.value("port_forwards", nlohmann::json::array());
    return {{"info", info}, {"port_forwards", rules.is_array() ? rules : nlohmann::json::array()},
        {"access_time", accessTime(stored)}};
}

void PeerBook::setPortForwards(const std::string &id, const nlohmann::json &rules)
{
    change(id, [&](nlohmann::json &record) { record["port_forwards"] = rules; });
}

void PeerBook::remember(const std::string &id, const nlohmann::json &info)
{
    change(id, [&](nlohmann::json &record) {
        // Built anew, so a field the peer did not report becomes empty instead of keeping its old
        // text.
        nlohmann::json kept = nlohmann::json::object();
        for (const char *key : {"username", "hostname", "platform"})
            kept[key] = textIn(info, key);
        record["info"] = kept;
        record["access_time"] = int64_t(epochMs());
        record["new"] = true;
    });
}

std::vector<std::string> PeerBook::recentIds() const
{
    std::vector<std::pair<int64_t, std::string>> stamped;
    for (const auto &[id, text] : m_store->all()) {
        if (const int64_t time = accessTime(parseRecord(id, text)); time > 0)
            stamped.emplace_back(time, id);
    }
    // Pairs compare by time, then id, both descending: (200, a), (100, b), (200, c) gives c, a, b.
    // Peers without a positive access time were left out above.
    std::sort(stamped.begin(), stamped.end(), std::greater<>());
    std::vector<std::string> ids;
    for (auto &[time, id] : stamped)
        ids.push_back(std::move(id));
    return ids;
}

nlohmann::ordered_json PeerBook::peerListForm(const std::string &id) const
{
    const nlohmann::json stored = load(id);
    const auto info = stored.value("info", nlohmann::json::object());
    // The alias is an option, not part of "info", so option() loads the record a second time.
    return {{"id", id}, {"username", textIn(info, "username")},
        {"hostname", textIn(info, "hostname")}, {"platform", textIn(info, "platform")},
        {"alias", option(id, "alias")}, {"tags", nlohmann::json::array()}};
}

std::vector<std::string> PeerBook::takeNewlyStored()
{
    std::vector<std::string> ids;
    for (const auto &[id, text] : m_store->all()) {
        // Compared as JSON, since value() with a bool default would throw on a mark of another
        // type.
        if (parseRecord(id, text).value("new", nlohmann::json()) == true) {
            ids.push_back(id);
            // The record is parsed again under the store's lock, so an option written since all()
            // survives.
            change(id, [](nlohmann::json &record) { record.erase("new"); });
        }
    }
    return ids;
}

} // namespace quorvane::core
