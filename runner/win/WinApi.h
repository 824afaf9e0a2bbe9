/// The Win32 headers this program uses, in the order they need: windows.h first.
#pragma once

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on
