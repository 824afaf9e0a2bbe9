/// One running main window per user: a later start of the program hands its command line to the
/// running one and ends, unless it asks for a process of its own. Made by the program's main
/// before any window; lives on the GUI thread for the process's life.
#pragma once

#include <chrono>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        HandedOver, ///< a running program took the command line: this process ends
        Running, ///< this process is the running one and hears later starts
        Alone, ///< neither: this process runs without hearing later starts
    };
    Q_ENUM(Start)

    using QObject::QObject;

    /// With `mayHandOver`, hands `arguments` to a running program of this user when there is
    /// one; HandedOver only once that program confirmed it took them (one that does not answer
    /// leaves this process Alone, to open them itself). Otherwise, with `becomeRunning`, makes
    /// this process the running one. Safe against two starts at once.
    virtual Start start(const QStringList &arguments, bool mayHandOver, bool becomeRunning) = 0;

    /// This machine's facility, for the program `name` of the current user; a running program
    /// that has not confirmed a hand-over within `answerTimeout` counts as not answering.
    static std::unique_ptr<SingleInstance> create(
        const QString &name, std::chrono::milliseconds answerTimeout = std::chrono::seconds(5));

Q_SIGNALS:
    /// A later start handed over its command line (empty when it had no arguments).
    void argumentsReceived(const QStringList &arguments);
};
