#include "InstallModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QuorvaneInstallOps.h"
#include "binding/PlatformFFI.h"
#include "models/window/ModelContext.h"

InstallModel::InstallModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QString InstallModel::suggestedPath()
{
    return m_context.platformFFI().installOps().installInstallPath();
}

QString InstallModel::preset(const QString &choice)
{
    const QString presets = m_context.platformFFI().installOps().installInstallOptions();
    return QJsonDocument::fromJson(presets.toUtf8()).object().value(choice).toString();
}

bool InstallModel::offersRunWithoutInstall()
{
    // The core answers whether the choice is to be hidden.
    return !m_context.platformFFI().installOps().installShowRunWithoutInstall();
}

void InstallModel::install(const QString &options, const QString &path)
{
    m_context.platformFFI().installOps().installInstallMe(options, path);
}

void InstallModel::runWithoutInstall()
{
    m_context.platformFFI().installOps().installRunWithoutInstall();
}
