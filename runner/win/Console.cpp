/*
 * Attaches to the parent's console or, failing that under a debugger, allocates one and reopens
 * standard output and error on it.
 */
#include "Console.h"

#include <cstdio>
#include <iostream>

#include "UiEngine.h"
#include "WinApi.h"

void CreateAndAttachConsole()
{
    if (!AllocConsole())
        return;
    FILE *reopened = nullptr;
    if (_wfreopen_s(&reopened, L"CONOUT$", L"w", stdout) != 0)
        reopened = nullptr;
    if (_wfreopen_s(&reopened, L"CONOUT$", L"w", stderr) != 0)
        reopened = nullptr;
    // The resyncs follow both reopenings because they concern the new streams.
    std::ios::sync_with_stdio();
    resyncEngineOutputStreams();
}

void WinConsole::attach()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        CreateAndAttachConsole();
}
