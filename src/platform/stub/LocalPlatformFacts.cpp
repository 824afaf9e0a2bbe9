// This machine's facts. Each can be set by the environment, for tests and demos:
// VELTHAR_DOCUMENTS_DIR, VELTHAR_COMPUTER_NAME and VELTHAR_WINDOWS_BUILD; a variable that is set
// but empty makes the fact unreadable.

#include <stdexcept>

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDefaultWindowsBuild = 22631; // a current Windows 11

std::optional<QString> fromEnvironment(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

class LocalPlatformFacts : public PlatformFacts
{
public:
    QString documentsDirectory() override
    {
        const QString dir
            = fromEnvironment("VELTHAR_DOCUMENTS_DIR")
                  .value_or(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        if (dir.isEmpty() || !QDir(dir).exists())
            throw std::runtime_error("the user has no documents folder");
        return dir;
    }

    QString computerName() override
    {
        const QString name
            = fromEnvironment("VELTHAR_COMPUTER_NAME").value_or(QSysInfo::machineHostName());
        if (name.isEmpty())
            throw std::runtime_error("the computer name cannot be read");
        return name;
    }

    qint64 windowsBuildNumber() override
    {
        const auto text = fromEnvironment("VELTHAR_WINDOWS_BUILD");
        if (!text)
            return kDefaultWindowsBuild;
        bool ok = false;
        const qint64 build = text->toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("the Windows build number cannot be read");
        return build;
    }
};

} // namespace

std::unique_ptr<PlatformFacts> PlatformFacts::create()
{
    return std::make_unique<LocalPlatformFacts>();
}
