/// The console of a GUI program: the parent's when there is one, else a new one while a
/// debugger is attached.
#pragma once

#include "RunnerStartup.h"

/// Allocates a console and points standard output and error at it.
void CreateAndAttachConsole();

class WinConsole : public runner::ProcessConsole
{
public:
    void attach() override;
};
