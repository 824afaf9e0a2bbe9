/// A program running on a local pseudo-terminal whose output feeds an emulator directly, and
/// whose input gets the emulator's answers: a real program drives the emulator as a remote
/// shell would. The program is ended (by its process id) when this goes.
#pragma once

#include <functional>

#include <QByteArray>
#include <QStringList>

class QuorvaneTerminal;

class PtyProgram
{
public:
    /// Starts `program` with `arguments` on a terminal of the emulator's size; check running().
    PtyProgram(QuorvaneTerminal &terminal, const QString &program, const QStringList &arguments);
    ~PtyProgram();
    PtyProgram(const PtyProgram &) = delete;
    PtyProgram &operator=(const PtyProgram &) = delete;

    bool running() const { return m_pid > 0; }
    /// Types `bytes` as the program's keyboard input.
    void send(const QByteArray &bytes);
    /// Feeds the program's output to the emulator until `done` holds; false when it does not
    /// within `timeoutMs` or the program ended.
    bool pumpUntil(const std::function<bool()> &done, int timeoutMs = 10000);

private:
    QuorvaneTerminal &m_terminal;
    int m_master = -1;
    int m_pid = -1;
};
