/// How a message box's type decides its buttons, icon and colour. Pure rules, no widgets.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "models/services/MsgBoxRequest.h"

enum class MsgBoxButton { jumpLink, reconnect, close, cancel, ok, continueSession, disconnect };
enum class MsgBoxIcon { none, error, hourglass, success, adminShield, info };

/// The tag of the box: session id, type, title, text and link joined with "-".
QString msgBoxTag(const MsgBoxRequest &request);
bool isInsecureConnectionBox(const QString &type);
bool msgBoxHasOk(const QString &type);
bool msgBoxHasCancel(const MsgBoxRequest &request);
/// Whether the countdown button is offered, given whether the caller can reconnect.
bool msgBoxOffersReconnect(const MsgBoxRequest &request, bool canReconnect);
/// The buttons, left to right.
QList<MsgBoxButton> msgBoxButtons(const MsgBoxRequest &request, bool canReconnect);
/// Whether OK, without an own action, closes the connection.
bool msgBoxOkClosesConnection(const MsgBoxRequest &request);
MsgBoxIcon msgBoxIcon(const QString &type);
QColor msgBoxColor(const QString &type);
