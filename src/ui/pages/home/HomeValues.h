/// What the branded home view shows of this machine, derived from the incoming-connection
/// model's ID text, password and clients.
#pragma once

#include <QString>

struct HomeValues {
    /// The ID without blanks, as it goes to the clipboard.
    QString trimmedId;
    /// The trimmed ID is a 64-bit integer.
    bool idValid = false;
    /// The ID as the model formats it when valid, else six middle dots.
    QString shownId;
    QString password;
    /// Neither empty nor "-" (no temporary password may be shown).
    bool passwordValid = false;
    /// A client is connected to this machine.
    bool sessionOpen = false;

    static HomeValues from(const QString &idText, const QString &password, bool sessionOpen);
    /// The password card's value: dots without a password, bullets while hidden.
    QString shownPassword(bool showPassword) const;
};
