/// What the installer page shows and asks of the core: the suggested path and choices, and the
/// two ways on (install, or run without installing). Owned by the installer window's page.
#pragma once

#include <QObject>
#include <QString>

class ModelContext;

class InstallModel : public QObject
{
    Q_OBJECT

public:
    InstallModel(ModelContext &context, QObject *parent);

    /// Where the program will be installed unless the user changes it.
    QString suggestedPath();
    /// The build's preset for a choice ("STARTMENUSHORTCUTS", "DESKTOPSHORTCUTS", "PRINTER"):
    /// "0", "1" or "" when the build presets nothing.
    QString preset(const QString &choice);
    /// Whether the page offers to run without installing.
    bool offersRunWithoutInstall();

    /// Installs with the chosen options (" startmenu", " desktopicon", " printer").
    void install(const QString &options, const QString &path);
    void runWithoutInstall();

private:
    ModelContext &m_context;
};
