/*
 * Takes the name from Qt's meta-enum, so renaming a member changes the text.
 */
#include "ConnType.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

QString toString(ConnType type)
{
    return "ConnType."_L1
        + QLatin1StringView(QMetaEnum::fromType<ConnType>().valueToKey(int(type)));
}
