/// The start-up's pieces on this machine: the core opened with the system's loader, a running
/// main window reached through the single-instance facility, and the window of this process
/// made by the application's entry. The program's main wires them into runner::runStartup.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "RunnerStartup.h"

class AppEntry;
class ProcessServices;
class QApplication;
class SingleInstance;

/// The process's QApplication, made on first need: the start-up may end before any window is
/// wanted (the core's start call, a hand-over), and without a display there is none to make.
class LinuxApplication
{
public:
    LinuxApplication(int &argc, char **argv);
    ~LinuxApplication();

    /// The application; null, once the reason was written, when there is no display.
    QApplication *get();
    /// Makes the application now when there is a display, saying nothing when there is none.
    void makeIfDisplayed();
    /// The facility that hands later starts to this process, once the finder made it.
    std::unique_ptr<SingleInstance> singleInstance;

private:
    int &m_argc;
    char **m_argv;
    bool m_tried = false;
    std::unique_ptr<QApplication> m_app;
};

/// The core library "libquorvane.so": beside the program, or the file VELTHAR_CORE_LIBRARY
/// names. Kept loaded; the binding opens the same file later.
class LinuxCoreLibrary : public runner::CoreStartLibrary
{
public:
    ~LinuxCoreLibrary() override;

    /// Has the system's loader open the file on a thread of its own, so that it does its work
    /// while the program connects to the display; load() then waits for it.
    void startLoading();

    std::string fileName() const override;
    bool load() override;
    runner::CoreStartExports exports() override;

private:
    void open();

    std::thread m_loader;
    void *m_handle = nullptr; // written by the loader thread until joined
    std::string m_errors; // likewise
};

/// A running main window of this user's, reached over the single-instance facility: it takes
/// this start's command line (and comes forward for one without arguments), or this process
/// becomes the running one.
class LinuxRunningWindows : public runner::RunningWindowFinder
{
public:
    explicit LinuxRunningWindows(LinuxApplication &app)
        : m_app(app)
    {
    }
    std::unique_ptr<runner::RunningWindow> find(
        std::u16string_view appName, const runner::Arguments &arguments) override;

private:
    LinuxApplication &m_app;
};

/// The screens' available areas as the placement asks for them.
class LinuxMonitors : public runner::MonitorInfo
{
public:
    explicit LinuxMonitors(LinuxApplication &app)
        : m_app(app)
    {
    }
    std::optional<runner::WorkArea> workAreaNearest(
        runner::Point64 origin, runner::Size64 size) override;

private:
    LinuxApplication &m_app;
};

/// The application's entry in the role its arguments name, with the first window titled as
/// planned; the application places and shows its windows itself.
class LinuxWindowFactory : public runner::WindowFactory
{
public:
    explicit LinuxWindowFactory(LinuxApplication &app);
    ~LinuxWindowFactory() override;

    void prepareThread() override { }
    bool create(const runner::WindowPlan &plan) override;
    int run() override;

private:
    LinuxApplication &m_app;
    std::unique_ptr<ProcessServices> m_services;
    std::unique_ptr<AppEntry> m_entry;
};

/// Standard output for the start-up's lines; notes go to the log.
class LinuxStartupOutput : public runner::StartupOutput
{
public:
    void writeLine(std::string_view line) override;
    void note(std::string_view line) override;
};

/// This machine has a console already.
class LinuxConsole : public runner::ProcessConsole
{
public:
    void attach() override { }
};
