/*
 * Runs a shell as a child process on a pseudo-terminal. The constructor finds the program and
 * forks; after startReading() a reader thread passes output on, watches for the shell's end and
 * reports it. write() and resize() act directly on the terminal's master descriptor. close() wakes
 * and joins the reader before it closes that descriptor, then reaps the child. Both sides reap
 * through reap(), whose mutex guards the exit code, and m_reported decides which of them hands the
 * code out.
 */
#include "PtyShell.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CoreLog.h"

extern char **environ;

namespace quorvane::core {

namespace {

constexpr int kWriteTimeoutMs = 2000;

struct winsize windowSize(unsigned rows, unsigned cols)
{
    // The kernel's fields are 16 bits wide; without the clamp 70000 rows would wrap to 4464
    // instead of becoming 65535.
    auto clamp = [](unsigned v) { return static_cast<unsigned short>(std::min(v, 0xFFFFu)); };
    struct winsize size {
    };
    size.ws_row = clamp(rows);
    size.ws_col = clamp(cols);
    return size;
}

/// The shell's full path: as given when it has a "/", else found on PATH.
std::string findProgram(const std::string &name)
{
    // The path must be complete here because execve() does not search PATH.
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char *path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return {};
}

/// How much of `bytes` ends with a whole UTF-8 character.
std::size_t wholeCharacters(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    // Walks back over continuation bytes to the lead byte, at most four steps. For "a", E2, 82 it
    // meets E2 at step 2, which needs 3 bytes, and returns 1, so the two bytes wait for the third.
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    // Reached for empty input or when the last four bytes are all continuation bytes. No character
    // is that long, so the bytes are passed on rather than held back.
    return n;
}

// Follows the shell convention for signals: a child killed by signal 9 gives 137.
int exitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

PtyShell::PtyShell(
    const std::string &shell, const std::filesystem::path &folder, unsigned rows, unsigned cols)
{
    const std::string program = findProgram(shell);
    if (program.empty())
        throw std::runtime_error("cannot run the shell " + shell);
    // Everything the child needs is made before the fork: after it, it only changes folder and
    // runs the shell.
    std::vector<std::string> environment;
    for (char **entry = environ; entry && *entry; ++entry) {
        // The inherited TERM is left out so that the environment has just the one added below.
        if (std::strncmp(*entry, "TERM=", 5) != 0)
            environment.emplace_back(*entry);
    }
    environment.emplace_back("TERM=xterm-256color");
    std::vector<char *> envp;
    // The pointers refer into the strings of environment, which must not change from here until
    // execve().
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programCopy = program;
    char *argv[] = {programCopy.data(), nullptr};
    const std::string dir = folder.string();
    struct winsize size = windowSize(rows, cols);
    struct sigaction defaultAction {
    };
    defaultAction.sa_handler = SIG_DFL;

    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot open a terminal: ") + std::strerror(errno));
    m_pid = ::forkpty(&m_master, nullptr, nullptr, &size);
    if (m_pid < 0) {
        // Saved before the closes, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        throw std::runtime_error("cannot open a terminal: " + why);
    }
    if (m_pid == 0) {
        // The shell gets the terminal and nothing else of this process: no other descriptors,
        // and the default reaction to a broken pipe.
        ::close_range(3, ~0U, 0);
        ::sigaction(SIGPIPE, &defaultAction, nullptr);
        if (::chdir(dir.c_str()) != 0) {
            // stay in the inherited folder
        }
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyShell::~PtyShell()
{
    close();
}

void PtyShell::startReading(Output output, Exited exited)
{
    // Both callbacks are set before the thread starts, because it calls them without a lock.
    m_output = std::move(output);
    m_exited = std::move(exited);
    m_reader = std::thread([this] { runLogged("reading a terminal", [this] { readLoop(); }); });
}

void PtyShell::readLoop()
{
    std::string pending; // the start of a character whose rest is not read yet
    char buffer[16384];
    // Reads until the non-blocking master has nothing more, and tells whether the terminal is
    // still open. Output is handed over after each read, with an unfinished character kept in
    // pending for the next one.
    auto drain = [&] {
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                pending.append(buffer, std::size_t(n));
                const std::size_t whole = wholeCharacters(pending);
                if (whole > 0) {
                    m_output(std::string_view(pending).substr(0, whole));
                    pending.erase(0, whole);
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && errno == EAGAIN; // false: end of file, or the terminal hung up
        }
    };
    for (;;) {
        struct pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, 200);
        if (m_closing)
            return; // close() reaps and reports
        if (ready < 0 && errno != EINTR)
            break;
        // A timeout or an interrupted poll counts as open, so reap() then only asks once. When the
        // terminal is gone, the shell gets up to 2000 ms to exit before it is killed.
        const bool open = ready <= 0 || drain();
        // Poll for the shell's end too: a background program may keep the terminal open.
        const std::optional<int> code = reap(open ? 0 : 2000);
        if (!code)
            continue;
        // The shell may have written more between the last read and its end, so the rest is
        // fetched before the exit is reported.
        drain();
        // No more bytes will complete this character, so its start is handed over as it is.
        if (!pending.empty())
            m_output(pending);
        // The exchange lets either this thread or close() report the exit code, not both.
        if (!m_closing && !m_reported.exchange(true))
            m_exited(*code);
        return;
    }
}

std::optional<int> PtyShell::reap(int waitMs)
{
    std::lock_guard lock(m_reapMutex);
    // A known exit code is returned at once: after waitpid() has collected the child, the system
    // may give its pid to another process.
    if (m_exitCode || m_pid <= 0)
        return m_exitCode;
    int status = 0;
    // Asks before it sleeps, so waitMs 0 means one question without a delay, and 1000 means up to
    // 100 sleeps of 10 ms.
    for (int waited = 0;; waited += 10) {
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid)
            return m_exitCode = exitCodeOf(status);
        if (reaped < 0 && errno != EINTR)
            return m_exitCode = -1; // not our child any more
        if (waited >= waitMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A caller that passed 0 is only polling, so the kill below must not be reached for it.
    if (waitMs <= 0)
        return std::nullopt;
    ::kill(m_pid, SIGKILL);
    // This wait may block because SIGKILL cannot be caught or ignored. It is repeated when a
    // signal interrupts it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    return m_exitCode = exitCodeOf(status);
}

void PtyShell::write(std::string_view data)
{
    // One deadline covers the whole text, however many partial writes it takes.
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (!data.empty()) {
        const ssize_t n = ::write(m_master, data.data(), data.size());
        if (n > 0) {
            data.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The terminal's input buffer is full: wait for room for as long as the deadline leaves,
        // then give up. Parts already written stay written.
        if (n < 0 && errno == EAGAIN) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            struct pollfd fd = {m_master, POLLOUT, 0};
            if (left.count() > 0 && ::poll(&fd, 1, int(left.count())) > 0)
                continue;
            throw std::runtime_error("the terminal does not take input");
        }
        throw std::runtime_error(
            std::string("cannot write to the terminal: ") + std::strerror(errno));
    }
}

void PtyShell::resize(unsigned rows, unsigned cols)
{
    struct winsize size = windowSize(rows, cols);
    // When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group,
    // so programs there can redraw.
    if (::ioctl(m_master, TIOCSWINSZ, &size) != 0)
        throw std::runtime_error(
            std::string("cannot resize the terminal: ") + std::strerror(errno));
}

std::optional<int> PtyShell::close()
{
    // Only the first call does the work; a later one, such as the destructor's, returns nothing at
    // once.
    if (m_closing.exchange(true))
        return std::nullopt;
    if (m_wake[1] >= 0 && ::write(m_wake[1], "x", 1) < 0) {
        // the reader also wakes within its poll period
    }
    // The reader uses m_master and m_wake, so it must have ended before they are closed. The
    // Output and Exited callbacks must not call close(), since a thread cannot join itself.
    if (m_reader.joinable())
        m_reader.join();
    bool reaped = false;
    {
        std::lock_guard lock(m_reapMutex);
        // Tells whether the reader collected the shell already; its pid must not be signalled
        // after that.
        reaped = m_exitCode.has_value();
    }
    if (m_pid > 0 && !reaped)
        ::kill(-m_pid, SIGHUP); // the shell leads its own session: hang up all of it
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    // The shell has a second to react to the hangup before reap() kills it.
    const std::optional<int> code = reap(1000);
    for (int &fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // The code goes to the caller only if the reader has not passed it to Exited before.
    return m_reported.exchange(true) ? std::nullopt : code;
}

} // namespace quorvane::core
