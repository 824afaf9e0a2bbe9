/// The three choices of an installation, as the core proposes them and as the installation
/// receives them.
#pragma once

#include <QString>

enum class InstallChoice { startMenu, desktopIcon, printer };

struct InstallChoices {
    bool startMenu = true;
    bool desktopIcon = true;
    bool printer = false;

    bool &operator[](InstallChoice choice);
    bool operator[](InstallChoice choice) const;
    bool operator==(const InstallChoices &) const = default;

    /// The core's proposal, a JSON object of texts: "STARTMENUSHORTCUTS" and "DESKTOPSHORTCUTS"
    /// are on unless "0", "PRINTER" only when "1". A text that is no JSON object proposes the
    /// defaults (logged).
    static InstallChoices fromCoreOptions(const QString &json);

    /// What the installation is handed: " startmenu", " desktopicon" and " printer" for the
    /// choices that are on, in this order, each with its leading space; empty for none.
    QString toOptionsText() const;
};
