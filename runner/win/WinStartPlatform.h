/// The start-up's pieces on Windows: libquorvane.dll, a running main window found by its class
/// and title, the monitors' work areas, the UI window and its message loop.
#pragma once

#include <memory>

#include "RunnerStartup.h"
#include "WinApi.h"

class UiWindow;

class WinCoreLibrary : public runner::CoreStartLibrary
{
public:
    std::string fileName() const override { return "libquorvane.dll"; }
    bool load() override;
    runner::CoreStartExports exports() override;

private:
    HMODULE m_module = nullptr; // never freed: the binding opens the same library
};

class WinRunningWindows : public runner::RunningWindowFinder
{
public:
    std::unique_ptr<runner::RunningWindow> find(
        std::u16string_view appName, const runner::Arguments &arguments) override;
};

class WinMonitors : public runner::MonitorInfo
{
public:
    std::optional<runner::WorkArea> workAreaNearest(
        runner::Point64 origin, runner::Size64 size) override;
};

class WinWindowFactory : public runner::WindowFactory
{
public:
    WinWindowFactory();
    ~WinWindowFactory() override;

    void prepareThread() override;
    bool create(const runner::WindowPlan &plan) override;
    int run() override;

private:
    std::unique_ptr<UiWindow> m_window;
    bool m_comReady = false;
};

class WinStartupOutput : public runner::StartupOutput
{
public:
    void writeLine(std::string_view line) override;
    void note(std::string_view line) override;
};
