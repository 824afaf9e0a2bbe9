/*
 * Derives everything a message box shows from its request, without touching widgets or state. The
 * type is a free-form string matched case-sensitively, partly by substring and partly as a whole,
 * so one type can satisfy several rules. msgBoxButtons combines the single predicates into the
 * button row; MsgBox.cpp asks some of the same predicates again for the keys.
 */
#include "MsgBoxRules.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Requests equal in these five fields share a tag. For example "7", "error", "A", "B" and an empty
// link give "7-error-A-B-".
QString msgBoxTag(const MsgBoxRequest &request)
{
    return QStringList {request.sessionId, request.type, request.title, request.text, request.link}
        .join(u'-');
}

bool isInsecureConnectionBox(const QString &type)
{
    return type.contains("insecure-connection"_L1);
}

bool msgBoxHasOk(const QString &type)
{
    // "success" must match as a whole here, while "nook" counts anywhere, as in
    // "wait-remote-accept-nook".
    return type != "connecting"_L1 && type != "success"_L1 && !type.contains("nook"_L1);
}

bool msgBoxHasCancel(const MsgBoxRequest &request)
{
    // An explicit choice in the request wins over the type in both directions.
    if (request.hasCancel)
        return *request.hasCancel;
    const QString &type = request.type;
    return !type.contains("error"_L1) && !type.contains("nocancel"_L1) && type != "restarting"_L1;
}

bool msgBoxOffersReconnect(const MsgBoxRequest &request, bool canReconnect)
{
    // Compares the untranslated title, so the request must carry the English text.
    return canReconnect && request.title == "Connection Error"_L1 && request.reconnectTimeout;
}

QList<MsgBoxButton> msgBoxButtons(const MsgBoxRequest &request, bool canReconnect)
{
    // Returned early: a link, "hasclose" or a timeout adds nothing to this question.
    if (isInsecureConnectionBox(request.type))
        return {MsgBoxButton::continueSession, MsgBoxButton::disconnect};
    // The order of the appends is the order on screen. Type "error" with title "Connection Error",
    // a timeout, no link and hasCancel unset gives Reconnect and OK.
    QList<MsgBoxButton> buttons;
    if (!request.link.isEmpty())
        buttons.append(MsgBoxButton::jumpLink);
    if (msgBoxOffersReconnect(request, canReconnect))
        buttons.append(MsgBoxButton::reconnect);
    if (request.type.contains("hasclose"_L1))
        buttons.append(MsgBoxButton::close);
    if (msgBoxHasCancel(request))
        buttons.append(MsgBoxButton::cancel);
    if (msgBoxHasOk(request.type))
        buttons.append(MsgBoxButton::ok);
    return buttons;
}

bool msgBoxOkClosesConnection(const MsgBoxRequest &request)
{
    return !request.type.contains("custom"_L1) && !request.inPortForwardWindow;
}

MsgBoxIcon msgBoxIcon(const QString &type)
{
    // Later rules override earlier ones.
    MsgBoxIcon icon = MsgBoxIcon::none;
    if (type.contains("error"_L1) || type == "re-input-password"_L1)
        icon = MsgBoxIcon::error;
    if (type == "wait-uac"_L1 || type == "wait-remote-accept-nook"_L1)
        icon = MsgBoxIcon::hourglass;
    else if (type.contains("success"_L1))
        icon = MsgBoxIcon::success;
    if (type == "on-uac"_L1 || type == "on-foreground-elevated"_L1)
        icon = MsgBoxIcon::adminShield;
    // Tested last, so a type containing both "error" and "info" gets the information sign, though
    // msgBoxColor still gives it the error colour.
    if (type.contains("info"_L1))
        icon = MsgBoxIcon::info;
    return icon;
}

QColor msgBoxColor(const QString &type)
{
    // Success is tested before error, which matches msgBoxIcon, where the success mark replaces
    // the error one.
    if (type.contains("success"_L1))
        return QColor::fromRgba(0xFF32BEA6);
    if (type.contains("error"_L1) || type == "re-input-password"_L1)
        return QColor::fromRgba(0xFFE04F5F);
    return QColor::fromRgba(0xFF2C8CFF);
}
