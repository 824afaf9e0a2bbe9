/// The one-time password that incoming clients may use. Made on first use and renewed on
/// request; held in memory only, never written to a store.
#pragma once

#include <mutex>
#include <string>

namespace quorvane::core {

class TemporaryPassword
{
public:
    /// The current password, made with the given length and alphabet when there is none.
    std::string get(int length, bool numeric);
    void renew(int length, bool numeric);

    /// The length the option "temporary-password-length" asks for: its number within 6 to 32,
    /// else 6.
    static int lengthFromOption(const std::string &option);

private:
    std::mutex m_mutex;
    std::string m_password; // guarded by m_mutex
};

} // namespace quorvane::core
