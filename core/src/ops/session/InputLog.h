/// The input the demo peer received from one session, in the order it arrived, for tests to
/// read back. Bounded, so a long session cannot grow it. Safe from any thread.
#pragma once

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

namespace quorvane::core {

class InputLog
{
public:
    void record(nlohmann::ordered_json input)
    {
        std::lock_guard lock(m_mutex);
        m_inputs.push_back(std::move(input));
        if (m_inputs.size() > kCapacity)
            m_inputs.pop_front();
    }

    nlohmann::ordered_json snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return nlohmann::ordered_json(m_inputs);
    }

private:
    static constexpr std::size_t kCapacity = 10000;
    mutable std::mutex m_mutex;
    std::deque<nlohmann::ordered_json> m_inputs; // guarded by m_mutex
};

} // namespace quorvane::core
