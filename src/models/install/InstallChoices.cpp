/*
 * Holds the installation choices and converts them between the core's JSON proposal and the option
 * text handed to the installation. Both index operators share one lookup.
 */
#include "InstallChoices.h"

#include <stdexcept>

#include <QJsonObject>
#include <QVariant>

#include "common/JsonText.h"
#include "common/Logging.h"

using namespace Qt::StringLiterals;

bool &InstallChoices::operator[](InstallChoice choice)
{
    switch (choice) {
    case InstallChoice::startMenu:
        return startMenu;
    case InstallChoice::desktopIcon:
        return desktopIcon;
    case InstallChoice::printer:
        // The printer is returned after the switch, so every path yields a reference.
        break;
    }
    return printer;
}

bool InstallChoices::operator[](InstallChoice choice) const
{
    // The cast only reuses the lookup above; the value is read and copied, never written.
    return const_cast<InstallChoices &>(*this)[choice];
}

InstallChoices InstallChoices::fromCoreOptions(const QString &json)
{
    InstallChoices choices;
    QJsonObject options;
    try {
        options = jsonObjectFromText(json);
    } catch (const std::invalid_argument &error) {
        qCWarning(lcApp).noquote()
            << "The installation options are unreadable, the defaults hold:" << error.what();
        return choices;
    }
    // The values are texts; a number the core might send reads as its text.
    const auto text
        = [&options](QLatin1StringView key) { return options.value(key).toVariant().toString(); };
    // A missing key reads as an empty text, which leaves both shortcuts on but, two lines below,
    // the printer off.
    choices.startMenu = text("STARTMENUSHORTCUTS"_L1) != "0"_L1;
    choices.desktopIcon = text("DESKTOPSHORTCUTS"_L1) != "0"_L1;
    choices.printer = text("PRINTER"_L1) == "1"_L1;
    return choices;
}

QString InstallChoices::toOptionsText() const
{
    QString text;
    if (startMenu)
        text += u" startmenu"_s;
    if (desktopIcon)
        text += u" desktopicon"_s;
    if (printer)
        text += u" printer"_s;
    return text;
}
