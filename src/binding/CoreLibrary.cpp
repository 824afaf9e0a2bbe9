/*
 * Finds and loads the core library, then looks up its symbols. open() tries the environment's path
 * alone when one is set, and otherwise walks the list from candidates() until a file loads;
 * resolve() then works on that loaded library. Failures leave as exceptions that carry the
 * loader's own message.
 */
#include "CoreLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "binding/CoreErrors.h"
#include "binding/Logging.h"

using namespace Qt::StringLiterals;

QString CoreLibrary::defaultFileName()
{
    return u"libquorvane.so"_s;
}

QStringList CoreLibrary::candidates(const QString &fileName, const QString &programDir)
{
    // A core named by the environment is the one wanted: never fall back to another quietly.
    const QString overridePath = qEnvironmentVariable("VELTHAR_CORE_LIBRARY");
    if (!overridePath.isEmpty())
        return {overridePath};
    QStringList candidates;
    if (!programDir.isEmpty()) {
        const QString besideProgram = QDir(programDir).filePath(fileName);
        if (QFileInfo::exists(besideProgram))
            candidates.append(besideProgram);
    }
    // The bare name comes last and leaves the search to the system. For "/opt/app" the list is
    // "/opt/app/libquorvane.so", if that file exists, then "libquorvane.so".
    candidates.append(fileName);
    return candidates;
}

std::unique_ptr<CoreLibrary> CoreLibrary::open(const QString &fileName)
{
    std::unique_ptr<CoreLibrary> library(new CoreLibrary);
    const QString overridePath = qEnvironmentVariable("VELTHAR_CORE_LIBRARY");
    if (!overridePath.isEmpty()) {
        library->m_library.setFileName(overridePath);
        if (!library->m_library.load()) {
            throw CoreError(u"VELTHAR_CORE_LIBRARY names '"_s + overridePath
                + u"', which cannot be opened: "_s + library->m_library.errorString());
        }
        return library;
    }
    // Without an application object the directory stays empty, so only the bare name is tried.
    const QString programDir
        = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QString errors;
    for (const QString &candidate : candidates(fileName, programDir)) {
        library->m_library.setFileName(candidate);
        if (library->m_library.load()) {
            qCDebug(lcBinding) << "opened the core" << library->m_library.fileName();
            return library;
        }
        errors += library->m_library.errorString() + u"; "_s;
    }
    // Each failed candidate added its message and "; ", and the bare name is always a candidate,
    // so chopping two characters removes just the last separator.
    throw CoreError(
        u"Failed to load dynamic library '"_s + fileName + u"': "_s + errors.chopped(2));
}

void *CoreLibrary::resolve(const char *symbol)
{
    if (auto address = m_library.resolve(symbol))
        return reinterpret_cast<void *>(address);
    throw CoreLookupError(u"Failed to lookup symbol '"_s + QString::fromLatin1(symbol) + u"': "_s
        + m_library.errorString());
}
