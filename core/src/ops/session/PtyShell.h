/// A local shell on a pseudo-terminal: the program behind one of the demo peer's terminals. A
/// thread reads its output; input and resizes come from the session's worker. Owned by
/// DemoTerminals; close() hangs up, joins the thread and reaps the shell.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace quorvane::core {

class PtyShell
{
public:
    /// Output in whole UTF-8 characters (a character split between two reads waits for the
    /// rest), from the reading thread.
    using Output = std::function<void(std::string_view bytes)>;
    /// The shell ended by itself, with this exit code; from the reading thread, once.
    using Exited = std::function<void(int exitCode)>;

    /// Starts `shell` in `folder` on a new terminal of `rows` × `cols`. Throws
    /// std::runtime_error when it cannot.
    PtyShell(const std::string &shell, const std::filesystem::path &folder, unsigned rows,
        unsigned cols);
    ~PtyShell(); ///< close()
    PtyShell(const PtyShell &) = delete;
    PtyShell &operator=(const PtyShell &) = delete;

    void startReading(Output output, Exited exited);
    /// Throws std::runtime_error when the terminal does not take the input in time.
    void write(std::string_view data);
    void resize(unsigned rows, unsigned cols);
    bool isRunning() const { return !m_reported; }

    /// Hangs up and reaps the shell. Its exit code; nothing when it had ended by itself before
    /// (and that was reported through Exited).
    std::optional<int> close();

private:
    void readLoop();
    /// The shell's exit code once it ended; waits up to `waitMs` for it, then kills it.
    std::optional<int> reap(int waitMs);

    pid_t m_pid = -1;
    int m_master = -1;
    int m_wake[2] = {-1, -1};
    Output m_output;
    Exited m_exited;
    std::thread m_reader;
    std::atomic<bool> m_closing {false};
    std::atomic<bool> m_reported {false};
    std::mutex m_reapMutex;
    std::optional<int> m_exitCode; // guarded by m_reapMutex
};

} // namespace quorvane::core
