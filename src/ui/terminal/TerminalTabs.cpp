/*
 * Turns the window's JSON arguments into a terminal tab: it reads the connection details, looks
 * for a tab with the same key, and only if there is none builds a page and hands it to the
 * controller.
 */
#include "TerminalTabs.h"

#include "app/WindowContext.h"
#include "models/window/DesktopTabController.h"
#include "ui/terminal/TerminalPage.h"

using namespace Qt::StringLiterals;

namespace terminaltabs {

bool addTerminalTab(WindowContext &context, DesktopTabController &tabs,
    const QJsonObject &arguments, int terminalId)
{
    TerminalPageArgs args;
    args.peerId = arguments.value("id"_L1).toString();
    if (args.peerId.isEmpty())
        return false;
    args.password = arguments.value("password"_L1).toString();
    args.loginMethod = arguments.value("loginMethod"_L1).toString();
    args.isSharedPassword = arguments.value("isSharedPassword"_L1).toBool();
    args.forceRelay = arguments.value("forceRelay"_L1).toBool();
    if (const QJsonValue token = arguments.value("connToken"_L1); token.isString())
        args.connToken = token.toString();
    args.terminalId = terminalId;

    const QString key = TerminalPage::tabKeyOf(args.peerId, terminalId);
    // Checked before a page is made, because constructing one already takes a connection and
    // registers a model.
    if (tabs.jumpToByKey(key))
        return true;
    const QString alias = context.options().peerOption(args.peerId, u"alias"_s);
    TabInfo tab;
    tab.key = key;
    tab.label = (alias.isEmpty() ? args.peerId : alias) + u" #"_s + QString::number(terminalId);
    // The key is captured by value since the callback outlives this call; the controller is
    // captured by reference and must outlive the tab.
    tab.onClose = [&tabs, key] { tabs.closeBy(key); };
    // The arguments are moved away here, so the key and the label above have to be built first.
    tab.page = new TerminalPage(context, tabs, std::move(args));
    tabs.add(std::move(tab));
    return true;
}

} // namespace terminaltabs
