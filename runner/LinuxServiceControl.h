/// The service-control command on this machine, which has no Windows service manager: its
/// arguments are checked as on Windows, and a valid command fails with "call not implemented".
#pragma once

#include <cstdint>

uint32_t runLinuxServiceControl(int argc, char **argv);
