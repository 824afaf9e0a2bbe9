/// The opened core library. Made once per process (the library stays loaded for the process's
/// life) and handed to every window's binding.
#pragma once

#include <memory>

#include <QLibrary>
#include <QString>
#include <QStringList>

/// Where the binding finds the core's symbols. Tests put a filter in front of the library to
/// make symbols go missing.
class CoreSymbolSource
{
public:
    virtual ~CoreSymbolSource() = default;
    /// The symbol's address; throws CoreLookupError when the library does not export it.
    virtual void *resolve(const char *symbol) = 0;
};

class CoreLibrary : public CoreSymbolSource
{
public:
    /// The core's file name on this platform.
    static QString defaultFileName();

    /// Opens the core by file name: the path in VELTHAR_CORE_LIBRARY when set, else the file
    /// beside the running program, else the system's library search. Throws CoreError with the
    /// loader's message when none opens.
    static std::unique_ptr<CoreLibrary> open(const QString &fileName = defaultFileName());

    void *resolve(const char *symbol) override;
    QString path() const { return m_library.fileName(); }

    /// The files open() tries, in order, for a program in `programDir`.
    static QStringList candidates(const QString &fileName, const QString &programDir);

private:
    CoreLibrary() = default;
    QLibrary m_library;
};
