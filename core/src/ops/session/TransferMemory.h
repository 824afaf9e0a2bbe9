/// What the demo peer's transfers remember beyond one session, process-wide: the jobs a closed
/// session left unfinished, offered again ("load_last_job") when the next file-transfer session
/// reaches the same peer, and the faults a test asks a transfer to meet at a given file (a full
/// disk, a refused write). Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TransferRun.h"

namespace quorvane::core {

class TransferMemory
{
public:
    enum class Fault { NoSpace, NoPermission };
    struct PlannedFault {
        int32_t fileNum = 0;
        Fault fault = Fault::NoSpace;
    };

    static TransferMemory &instance();

    /// Keeps the unfinished jobs of a session with `peerId` (replacing what was kept for it).
    void keepInterrupted(const std::string &peerId, std::vector<TransferRequest> jobs);
    /// The jobs kept for `peerId`, forgotten once taken.
    std::vector<TransferRequest> takeInterrupted(const std::string &peerId);

    /// The next transfer that reaches file `fileNum` meets `fault` there, once.
    void planFault(PlannedFault fault);
    /// The planned fault when this file is the one; it is used up.
    std::optional<Fault> faultAt(int32_t fileNum);
    /// Forgets interrupted jobs and planned faults.
    void reset();

private:
    std::mutex m_mutex;
    std::map<std::string, std::vector<TransferRequest>> m_interrupted; // guarded by m_mutex
    std::optional<PlannedFault> m_fault; // guarded by m_mutex
};

} // namespace quorvane::core
