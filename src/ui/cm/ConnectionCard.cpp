/*
 * Builds one client's page as a column: header, permission board, a stretch that pushes the rest
 * down, then the control panel. The two models and the widgets are children of the card and go
 * with it. After construction the one thing that changes here is whether the board shows.
 */
#include "ConnectionCard.h"

#include <QVBoxLayout>

#include "models/cm/PermissionBoardModel.h"
#include "models/cm/ServerModel.h"
#include "ui/cm/CmControlPanel.h"
#include "ui/cm/CmHeader.h"
#include "ui/cm/PermissionBoard.h"

using namespace Qt::StringLiterals;

ConnectionCard::ConnectionCard(ModelContext &context, ServerModel &server, ChatModel &chat,
    CmClickGuard &guard, int clientId, const QString &accountServer,
    CmControlPanelModel::Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_header(new CmHeader(context, server, chat, guard, clientId, accountServer, this))
{
    setObjectName(u"card%1"_s.arg(clientId));
    auto *boardModel = new PermissionBoardModel(context, server, guard, clientId, this);
    auto *panelModel
        = new CmControlPanelModel(context, server, guard, clientId, std::move(hooks), this);
    m_board = new PermissionBoard(context, *boardModel, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->addWidget(m_header);
    column->addWidget(m_board);
    column->addStretch(1);
    column->addWidget(new CmControlPanel(context, *panelModel, this));
    // Read again on ServerModel::changed, and once below so the board starts in the right state
    // without waiting for a signal.
    auto showBoard = [this, boardModel] { m_board->setVisible(boardModel->shown()); };
    connect(&server, &ServerModel::changed, this, showBoard);
    showBoard();
}
