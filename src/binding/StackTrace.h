#pragma once

#include <QString>

/// The calling thread's stack as text, one frame per line; for the details of a failed call.
QString captureStackTrace();
