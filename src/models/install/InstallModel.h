/// The installer window's state and steps: the folder and the three choices the core proposes,
/// the printer probe, the confirmation of a folder that is not empty and the installation
/// itself, and which controls react in each state. Asks its page for the folder picker and the
/// folder dialog (InstallPrompts). Owned by the installer page; GUI thread.
#pragma once

#include <chrono>
#include <exception>

#include <QFuture>
#include <QObject>
#include <QString>

#include "models/install/InstallChoices.h"

class InstallPrompts;
class ModelContext;

class InstallModel : public QObject
{
    Q_OBJECT

public:
    /// probingPrinter: only "Cancel" reacts, progress shows. ready: everything reacts.
    /// confirming: only "Cancel" reacts. installing: nothing reacts, progress shows; the core's
    /// installation has taken over, and only its failure leads back to ready.
    enum class State { probingPrinter, ready, confirming, installing };
    Q_ENUM(State)

    static constexpr std::chrono::seconds kPrinterProbeTimeout {5};

    /// Reads the proposed folder and choices from the core.
    InstallModel(ModelContext &context, InstallPrompts &prompts, QObject *parent);

    /// The page is up: probes the printer when the printer is chosen.
    void start();

    State state() const { return m_state; }
    /// "Change Path", "Accept and Install", "Run without install" and the choice rows.
    bool buttonsEnabled() const { return m_state == State::ready; }
    bool cancelEnabled() const { return m_state != State::installing; }
    bool showProgress() const
    {
        return m_state == State::probingPrinter || m_state == State::installing;
    }

    const QString &path() const { return m_path; }
    const InstallChoices &choices() const { return m_choices; }
    /// Flips a choice; only while the buttons are enabled.
    void toggle(InstallChoice choice);
    /// The printer row's text key, "Install {<application name>} Printer".
    QString printerLabelKey();
    /// NB: the core's installShowRunWithoutInstall reads the other way round from its name: a
    /// true answer hides "Run without install".
    bool offersRunWithoutInstall();

    /// Asks the core whether the printer is installed (at most kPrinterProbeTimeout on the
    /// window's clock); the printer stays chosen only when it is. Finishes when it is known.
    QFuture<void> loadPrinterStatus();
    /// The picked folder joined with the application name becomes the path; a cancelled
    /// picker changes nothing.
    QFuture<void> selectInstallPath();
    /// Confirms the folder and starts the installation; nothing while the buttons are not
    /// enabled, so a second press during a confirmation starts nothing. Finishes once the
    /// installation started or was given up; fails with an unexpected error.
    QFuture<void> install();
    /// True when the installation may go into `path`: nothing is there, the user pressed
    /// "Continue" on the warning, or it is a reinstallation into the current folder. A folder
    /// that cannot be inspected shows the error dialog and answers false.
    QFuture<bool> confirmInstallDirectory(const QString &path);
    /// Whether `path` deserves the warning; fails with InstallDirectoryError when it cannot be
    /// inspected.
    QFuture<bool> needsDirectoryWarning(const QString &path);
    void runWithoutInstall();

    /// The text a user reads for a failure: the core's own message, else the error's text.
    static QString errorText(const std::exception_ptr &error);

Q_SIGNALS:
    void stateChanged(InstallModel::State state);
    void pathChanged(const QString &path);
    void choiceChanged(InstallChoice choice, bool on);

private:
    void setState(State state);
    void setPath(const QString &path);
    void setChoice(InstallChoice choice, bool on);
    /// Hands the folder and the choices to the core and watches for its failure.
    void startInstallation(const QString &path);
    void onInstallationFailed(const std::exception_ptr &error);

    ModelContext &m_context;
    InstallPrompts &m_prompts;
    State m_state = State::ready;
    QString m_path;
    InstallChoices m_choices;
};
