/*
 * Makes a random password on first demand and keeps it until renew replaces it, both under one
 * mutex. The length and alphabet given to get count only while no password exists, so changed
 * options show after the next renew.
 */
#include "TemporaryPassword.h"

#include <algorithm>
#include <charconv>

#include "SecureRandom.h"

namespace quorvane::core {

namespace {

constexpr int kDefaultLength = 6;
constexpr int kMaxLength = 32;

std::string make(int length, bool numeric)
{
    return secureRandomText(
        std::size_t(length), numeric ? "0123456789" : "abcdefghijkmnpqrstuvwxyz23456789");
}

} // namespace

std::string TemporaryPassword::get(int length, bool numeric)
{
    std::lock_guard lock(m_mutex);
    if (m_password.empty())
        m_password = make(length, numeric);
    return m_password;
}

void TemporaryPassword::renew(int length, bool numeric)
{
    std::lock_guard lock(m_mutex);
    m_password = make(length, numeric);
}

int TemporaryPassword::lengthFromOption(const std::string &option)
{
    int length = 0;
    const auto [end, error] = std::from_chars(option.data(), option.data() + option.size(), length);
    // "8" gives 8 and "40" gives 32, but "", "4", "8x" and numbers overflowing an int give 6.
    if (error != std::errc() || end != option.data() + option.size() || length < kDefaultLength)
        return kDefaultLength;
    return std::min(length, kMaxLength);
}

} // namespace quorvane::core
