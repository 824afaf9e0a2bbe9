/*
 * Derives from the raw ID and password what may be shown and copied, with placeholders where there
 * is no valid value.
 */
#include "HomeValues.h"

#include "common/IdFormat.h"
#include "ui/pages/home/VeltharTexts.h"

using namespace Qt::StringLiterals;

HomeValues HomeValues::from(const QString &idText, const QString &password, bool sessionOpen)
{
    HomeValues values;
    values.trimmedId = trimID(idText);
    values.idValid = !values.trimmedId.isEmpty() && isInt64Literal(values.trimmedId);
    values.shownId = values.idValid ? idText : vetexts::kNoId;
    values.password = password;
    // The raw password is stored even when it is "-", so check passwordValid before using it.
    values.passwordValid = !password.isEmpty() && password != "-"_L1;
    values.sessionOpen = sessionOpen;
    return values;
}

QString HomeValues::shownPassword(bool showPassword) const
{
    if (!passwordValid)
        return vetexts::kNoPassword;
    return showPassword ? password : vetexts::kHiddenPassword;
}
