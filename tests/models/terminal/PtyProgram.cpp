/*
 * Runs a child program on a pseudo-terminal and couples it to an emulator in both directions. The
 * constructor forks the child and routes the emulator's answers into send(), which writes them to
 * the master side. Output flows back only while pumpUntil() runs, and feeding it to the emulator
 * may trigger such answers. The destructor detaches the handler before it ends the child and
 * closes the master.
 */
#include "PtyProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QDeadlineTimer>

#include "models/terminal/QuorvaneTerminal.h"

PtyProgram::PtyProgram(
    QuorvaneTerminal &terminal, const QString &program, const QStringList &arguments)
    : m_terminal(terminal)
{
    winsize size {};
    size.ws_row = static_cast<unsigned short>(terminal.viewHeight());
    size.ws_col = static_cast<unsigned short>(terminal.viewWidth());
    // Owns the bytes that argv points into, so it is filled completely before any pointer is
    // taken.
    std::vector<QByteArray> argv8 {program.toLocal8Bit()};
    for (const QString &argument : arguments)
        argv8.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argv8)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t pid = forkpty(&m_master, nullptr, nullptr, &size);
    if (pid == 0) {
        ::setenv("TERM", "vt100", 1);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return;
    m_pid = pid;
    m_terminal.setOutputHandler([this](const QString &answer) { send(answer.toUtf8()); });
}

PtyProgram::~PtyProgram()
{
    m_terminal.setOutputHandler({});
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0)
        ::close(m_master);
}

void PtyProgram::send(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (m_master >= 0 && at < bytes.size()) {
        const ssize_t written
            = ::write(m_master, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += written;
    }
}

bool PtyProgram::pumpUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char buffer[4096];
    while (!done()) {
        if (deadline.hasExpired() || m_master < 0)
            return false;
        pollfd readable {m_master, POLLIN, 0};
        const int ready
            = ::poll(&readable, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
        // The wait is capped at 100 ms, so a silent program still gets done() and the deadline
        // checked again.
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        // On Linux the master reports an error, not an end of file, once the program's side is
        // closed.
        if (got <= 0)
            return done(); // the program ended
        m_terminal.write(QByteArrayView(buffer, qsizetype(got)));
    }
    return true;
}
