#include "SessionTerminal.h"

#include <cmath>
#include <limits>

#include <QJsonValue>

using namespace Qt::StringLiterals;

int SessionTerminal::getTerminalIdFromEvt(const QJsonObject &event)
{
    const QJsonValue id = event.value("terminal_id"_L1);
    if (id.isDouble()) {
        const double number = id.toDouble();
        const bool integral = std::trunc(number) == number
            && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max();
        return integral ? int(number) : 0;
    }
    bool ok = false;
    const int parsed = id.toString().toInt(&ok);
    return ok ? parsed : 0;
}
