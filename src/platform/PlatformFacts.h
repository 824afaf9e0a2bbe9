/// Facts about this machine that a window hands the core at start: the user's documents
/// folder, the computer name and the Windows build number. Each read throws
/// std::runtime_error when the platform cannot tell.
#pragma once

#include <memory>

#include <QString>

class PlatformFacts
{
public:
    virtual ~PlatformFacts() = default;

    virtual QString documentsDirectory() = 0;
    virtual QString computerName() = 0;
    virtual qint64 windowsBuildNumber() = 0;

    /// This machine's facts.
    static std::unique_ptr<PlatformFacts> create();
};
